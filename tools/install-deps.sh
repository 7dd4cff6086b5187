#!/bin/sh
# Installs what building Sectorsmith needs and the machine lacks, on Debian 12
# or later and Ubuntu 24.04 or later (as root, or through sudo). Nothing is
# installed when everything is there already, so it runs on other systems
# too once their own packages are in place.
#
#   tools/install-deps.sh program   cmake, make, g++: the program alone
#   tools/install-deps.sh tests     and GoogleTest: the program and its tests
#   tools/install-deps.sh ci        and clang, libFuzzer, Google Benchmark,
#                                   mingw-w64 and wine for the Windows build
set -eu

usage() {
    echo "usage: $0 program|tests|ci" >&2
    exit 2
}
[ $# -eq 1 ] || usage
case "$1" in program | tests | ci) ;; *) usage ;; esac

need=""
want_command() {  # command package
    command -v "$1" >/dev/null 2>&1 || need="$need $2"
}
want_package() {  # package; without dpkg, cmake finds out whether it is there
    command -v dpkg-query >/dev/null 2>&1 || return 0
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" || need="$need $1"
}

want_command cmake cmake
want_command make make
want_command g++ g++
if [ "$1" != program ]; then
    want_package libgtest-dev
    want_package libgmock-dev
fi
if [ "$1" = ci ]; then
    want_command clang++ clang
    want_package libbenchmark-dev
    # libFuzzer's runtime comes with the clang of the release.
    clang_major=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
    [ -n "$clang_major" ] && want_package "libclang-rt-$clang_major-dev"
    # The Windows build: mingw-w64, GoogleTest's sources for it, and wine to
    # run its tests.
    want_command x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
    want_package googletest
    want_command wine wine
fi

# The presets need cmake 3.25; an older one (Ubuntu 22.04 has 3.22) is not
# replaced by the release's own packages.
check_cmake() {
    version=$(cmake --version 2>/dev/null | sed -n 's/^cmake version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
    [ -z "$version" ] && return 0
    set -- $version
    if [ "$1" -lt 3 ] || { [ "$1" -eq 3 ] && [ "$2" -lt 25 ]; }; then
        echo "cmake $1.$2 is too old: the presets need cmake 3.25 or later." >&2
        exit 1
    fi
}

if [ -z "$need" ]; then
    check_cmake
    exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
    echo "Missing:$need. Install cmake 3.25 or later and a C++20 compiler (GoogleTest for the tests)." >&2
    exit 1
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Missing:$need. Run this as root or install sudo." >&2
        exit 1
    fi
    sudo=sudo
fi
echo "Installing:$need"
$sudo apt-get update
# shellcheck disable=SC2086 # one word per package
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $need
check_cmake
# With clang just installed, its libFuzzer runtime is still to come.
if [ "$1" = ci ] && [ -z "${clang_major:-}" ]; then
    exec sh "$0" ci
fi
