#!/bin/sh
# Draws the sample passes with ostrel-render into docs/cards/: the front of each style and
# the back of the boarding pass, at twice the card's size in points, as the README shows
# them. Run it from the repository's root after building, with the build directory as the
# argument (build by default), and commit the pictures when they change.
set -eu

build="${1:-build}"
renderer="$build/tools/ostrel-render"
samples="$build/samples"
if [ ! -x "$renderer" ] || [ ! -d "$samples" ]; then
    echo "No ostrel-render or samples in $build: build the project first." >&2
    exit 1
fi

mkdir -p docs/cards
# The same pictures on every machine: English texts and C formatting, whatever the locale.
export LANG=C.UTF-8 LC_ALL= LANGUAGE= TZ=UTC
"$renderer" --scale 2 -o docs/cards/ \
    "$samples/boarding.pkpass" "$samples/coupon.pkpass" "$samples/event.pkpass" \
    "$samples/generic.pkpass" "$samples/storecard.pkpass"
"$renderer" --scale 2 --back -o docs/cards/ "$samples/boarding.pkpass"
