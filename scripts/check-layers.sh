#!/bin/bash
# Checks that the layers include only downwards, and fails (listing the
# offending lines) when a source includes a header of a layer above its own:
#   app -> ui -> toolkit -> platform; app and report -> engine;
#   the engine -> platform only; platform includes nothing of the others.
# app, ui and report use the engine's public parts only: nothing of the
# file-system readers (engine/fat, engine/ntfs, engine/exfat).
# Inside the engine the folders keep the order of engine/CMakeLists.txt: a
# folder includes only folders before it or of its own rank, and no two
# folders include each other.
#   check-layers.sh [source root]
set -euo pipefail
ROOT=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$ROOT"
layers=()
for d in platform engine toolkit ui report app; do [ -d "$d" ] && layers+=("$d"); done

{ grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/' --include='*.h' --include='*.cpp' \
  "${layers[@]}" || true; } |
  awk '
  BEGIN {
    # What a top-level folder may include besides itself.
    allowed["platform"] = ""
    allowed["engine"] = "platform"
    allowed["toolkit"] = "platform"
    allowed["ui"] = "toolkit platform engine resources"
    allowed["report"] = "toolkit platform engine resources"
    allowed["app"] = "ui report toolkit platform engine resources"
    # The engine folders that only the engine itself may include.
    split("fat ntfs exfat", p, " ")
    for (i in p) inner[p[i]] = 1
    # The engine folders by rank; folders of one rank may include one
    # another one way (exfat reads the FAT file properties).
    split("log:0 model:0 devices:1 search:2 fat:3 exfat:3 ntfs:3 partitions:4 scan:5 recover:6 request:7", r, " ")
    for (i in r) { split(r[i], kv, ":"); rank[kv[1]] = kv[2] }
    fail = 0
  }
  {
    split($0, part, ":")
    file = part[1]; line = part[2]
    target = $0; sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
    split(file, f, "/"); split(target, t, "/")
    if (f[1] != t[1] && index(" " allowed[f[1]] " ", " " t[1] " ") == 0) {
      printf "check-layers: %s:%s includes %s (%s may not include %s)\n", file, line, target, f[1], t[1]
      fail = 1
      next
    }
    if (f[1] != "engine" && t[1] == "engine" && (t[2] in inner)) {
      printf "check-layers: %s:%s includes %s (%s may use only the engine'"'"'s public parts, not engine/%s)\n", file, line, target, f[1], t[2]
      fail = 1
      next
    }
    if (f[1] != "engine" || t[1] != "engine" || f[2] == t[2]) next
    if (!(f[2] in rank) || !(t[2] in rank)) {
      printf "check-layers: %s:%s: engine/%s or engine/%s has no place in the engine order\n", file, line, f[2], t[2]
      fail = 1
      next
    }
    if (rank[t[2]] > rank[f[2]]) {
      printf "check-layers: %s:%s includes %s (engine/%s lies below engine/%s)\n", file, line, target, f[2], t[2]
      fail = 1
    }
    if (!((f[2] SUBSEP t[2]) in seen)) seen[f[2], t[2]] = file ":" line
  }
  END {
    for (k in seen) {
      split(k, ab, SUBSEP)
      if (ab[1] < ab[2] && ((ab[2] SUBSEP ab[1]) in seen)) {
        printf "check-layers: engine/%s and engine/%s include each other (%s, %s)\n", ab[1], ab[2], seen[k], seen[ab[2], ab[1]]
        fail = 1
      }
    }
    if (!fail) print "check-layers: every include points downwards"
    exit fail
  }' >&2
