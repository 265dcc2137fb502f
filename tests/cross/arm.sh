#!/usr/bin/env bash
# Cross-builds the library and every native test that needs neither a Java VM nor
# GL for 64-bit ARM (arm64-v8a) and 32-bit ARM with NEON (armeabi-v7a), and
# runs them under qemu-user: 32-bit pointers and `long`, and the NEON kernels,
# are exercised as on a device. The VM and GL suites stay on the host.
# Usage: tests/cross/arm.sh [aarch64|armhf ...]   (build dirs: $TAVRIN_CROSS_DIR/<abi>)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${TAVRIN_CROSS_DIR:-$ROOT/build-cross}
ABIS=("$@")
[ ${#ABIS[@]} -eq 0 ] && ABIS=(aarch64 armhf)
now() { date +%s.%N; }
took() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.1fs", e - s }'; }

# The cross compilers, qemu's user-mode emulators, GoogleTest's sources, and
# the host's JNI and GLES 2 headers (target-neutral).
PACKAGES=(cmake ninja-build ccache g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user
          libgtest-dev openjdk-17-jdk-headless libgles-dev)
missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# One include dir with just those headers: adding the host's /usr/include
# would let its x86-64 system headers in.
jdk=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
headers=$OUT/include
mkdir -p "$headers"
ln -sfn "$jdk/include/jni.h" "$headers/jni.h"
ln -sfn "$jdk/include/linux/jni_md.h" "$headers/jni_md.h"
ln -sfn /usr/include/GLES2 "$headers/GLES2"
ln -sfn /usr/include/KHR "$headers/KHR"

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/tavrin-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

status=0
for abi in "${ABIS[@]}"; do
  case "$abi" in
    aarch64) toolchain=aarch64-linux-gnu ;;
    armhf) toolchain=arm-linux-gnueabihf ;;
    *) echo "unknown ABI $abi (aarch64, armhf)" >&2; exit 2 ;;
  esac
  dir=$OUT/$abi
  start=$(now)
  # The host's optimisation without its debug information, which costs
  # compile time and is not read here.
  cmake -S "$ROOT" -B "$dir" -G Ninja "${launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/tests/cross/$toolchain.cmake" -DTAVRIN_CROSS_TESTS=ON \
    -DTAVRIN_CROSS_INCLUDES="$headers" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    >/dev/null
  cmake --build "$dir"
  built=$(now)
  set +e
  (cd "$dir" && ctest --output-on-failure -j2)
  rc=$?
  set -e
  # The library built for the device exports only its load hooks.
  exports=$("$toolchain-nm" -D --defined-only "$dir/libtavrincore.so" | awk '{ print $3 }' |
            sort | tr '\n' ' ')
  if [ "$exports" != "JNI_OnLoad JNI_OnUnload " ]; then
    echo "cross $abi: libtavrincore.so exports: $exports" >&2
    rc=1
  fi
  end=$(now)
  echo "cross $abi: build $(took "$start" "$built"), tests $(took "$built" "$end"), exit $rc"
  [ $rc -eq 0 ] || status=$rc
done
exit $status
