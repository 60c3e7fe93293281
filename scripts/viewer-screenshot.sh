#!/bin/sh
# Takes the README's picture of the example viewer, docs/viewer.png, showing the sample
# bundle: builds the viewer and the samples in BUILD_DIR (default build), configured with
# examples on, and runs it without a display, on Qt's offscreen platform with Qt Quick's
# software renderer, so that the picture is the same on every machine with the same fonts
# (fonts-dejavu-core).
set -eu
cd "$(dirname "$0")/.."
build="${1:-build}"

cmake --build "$build" --target ostrel-viewer samples OstrelQuickplugin
mkdir -p docs
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software QT_SCALE_FACTOR=1 \
    "$build/examples/viewer/ostrel-viewer" --screenshot docs/viewer.png "$build/samples/samples.pkpasses"
echo "Wrote docs/viewer.png"
