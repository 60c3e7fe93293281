#!/bin/sh
# Installs the Debian packages that building (and, with "test", testing, with "bench",
# benchmarking or, with "examples", running the example viewer) Ostrel needs, skipping
# those already present. Runs apt-get as root, or through sudo.
set -eu

packages="cmake g++ make qt6-base-dev zlib1g-dev libssl-dev libzxing-dev"
# The QML module: Qt Quick, and the tools that qt_add_qml_module runs (qmltyperegistrar).
packages="$packages qt6-declarative-dev qt6-declarative-dev-tools"
# What the example viewer's QML imports at run time, its file dialog included.
viewer_packages="qml6-module-qtqml qml6-module-qtquick qml6-module-qtquick-controls"
viewer_packages="$viewer_packages qml6-module-qtquick-templates"
viewer_packages="$viewer_packages qml6-module-qtquick-layouts qml6-module-qtquick-dialogs"
viewer_packages="$viewer_packages qml6-module-qtquick-window qml6-module-qtqml-workerscript"
if [ "${1:-}" = test ]; then
    # The QML test imports QtQml, whose module imports QtQml.Models and QtQml.WorkerScript;
    # the QML module's tests show their scenes in a QQuickView, which imports QtQuick, and
    # run the example viewer.
    packages="$packages qt6-qpa-plugins pkg-config qml6-module-qtqml-models $viewer_packages"
    # The fuzz harnesses: clang, libFuzzer with the sanitizer runtimes, and the symbolizer.
    packages="$packages clang libclang-rt-14-dev llvm-14"
    # pdftoppm renders ostrel-render's PDF pages back into pictures whose barcodes must scan.
    packages="$packages poppler-utils"
fi
if [ "${1:-}" = examples ]; then
    packages="$packages qt6-qpa-plugins $viewer_packages"
fi
if [ "${1:-}" = bench ]; then
    # libzip is the baseline that the loading benchmarks compare against.
    packages="$packages libbenchmark-dev libzip-dev pkg-config"
fi

# The cards' font, the same on every machine; the renderer draws with whatever sans-serif
# family the system has when it is missing.
packages="$packages fonts-dejavu-core"

missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing="$missing $package"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi
$as_root apt-get update -q
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -q --no-install-recommends $missing
