#!/usr/bin/perl
# Turns a disk image into a fuzz input of one sparse disk (SparseFuzzDisks.h):
# its size in sectors, then every sector that is not all zeros, as disk 0
# with its number.   sparse-seed.pl IMAGE > SEED
use strict;
use warnings;
my $image = shift or die "usage: sparse-seed.pl IMAGE\n";
open(my $in, '<:raw', $image) or die "$image: $!\n";
my $size = -s $image;
binmode STDOUT;
print pack('Q<', int(($size + 511) / 512));
my ($sector, $bytes) = (0, '');
while (read($in, $bytes, 512)) {
    $bytes .= "\0" x (512 - length($bytes));
    print pack('CV', 0, $sector), $bytes if $bytes =~ /[^\0]/;
    $sector++;
}
