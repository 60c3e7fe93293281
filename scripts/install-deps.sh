#!/bin/sh
# Installs the Debian packages that building (and, with "test", testing or, with
# "bench", benchmarking) Ostrel needs, skipping those already present. Runs apt-get
# as root, or through sudo.
set -eu

packages="cmake g++ make qt6-base-dev zlib1g-dev libssl-dev"
if [ "${1:-}" = test ]; then
    # The QML test imports QtQml, whose module imports QtQml.Models and QtQml.WorkerScript.
    packages="$packages qt6-qpa-plugins pkg-config qt6-declarative-dev qml6-module-qtqml"
    packages="$packages qml6-module-qtqml-models qml6-module-qtqml-workerscript"
    # The fuzz harnesses: clang, libFuzzer with the sanitizer runtimes, and the symbolizer.
    packages="$packages clang libclang-rt-14-dev llvm-14"
fi
if [ "${1:-}" = bench ]; then
    # libzip is the baseline that the loading benchmarks compare against.
    packages="$packages libbenchmark-dev libzip-dev pkg-config"
fi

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
