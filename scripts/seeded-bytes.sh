#!/bin/bash
# Writes COUNT bytes that look random but depend only on SEED, the same on
# every machine and every run (AES-128 in counter mode over zeros, keyed by
# the seed's hash), for fixtures that must not change from one run to the
# next.
#   seeded-bytes.sh SEED COUNT
set -euo pipefail
SEED=${1:?usage: seeded-bytes.sh SEED COUNT}
COUNT=${2:?usage: seeded-bytes.sh SEED COUNT}
key=$(printf '%s' "$SEED" | sha256sum | cut -c1-32)
head -c "$COUNT" /dev/zero | openssl enc -aes-128-ctr -nosalt -K "$key" -iv 00000000000000000000000000000000
