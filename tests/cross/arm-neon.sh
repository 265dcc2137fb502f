#!/usr/bin/env bash
# Cross-builds the vector and matrix kernels, the buffer copies and their
# VM-free tests for 32-bit ARM with NEON and runs them under qemu on a
# NEON-capable CPU model, so the NEON code is exercised (and the NEON kernel
# set compared with the standard one).
# Usage: tests/cross/arm-neon.sh [gtest args]   (build dir: $TAVRIN_CROSS_DIR)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${TAVRIN_CROSS_DIR:-$ROOT/build-arm-neon}
GTEST=/usr/src/googletest/googletest
CXX=arm-linux-gnueabihf-g++
SYSROOT=/usr/arm-linux-gnueabihf
now() { date +%s.%N; }
start=$(now)

# Packages: the cross compiler, qemu's user-mode emulator, GoogleTest's sources.
missing=()
for package in g++-arm-linux-gnueabihf qemu-user libgtest-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

BASE=(-std=c++17 -O2 -g -march=armv7-a -mfpu=neon -mfloat-abi=hard)
FLAGS=("${BASE[@]}" -Wall -Wextra -Werror)
mkdir -p "$OUT"

# GoogleTest, once per build dir.
if [ ! -f "$OUT/libgtest.a" ]; then
  for unit in gtest-all gtest_main; do
    "$CXX" "${BASE[@]}" -I"$GTEST/include" -I"$GTEST" -c "$GTEST/src/$unit.cc" \
      -o "$OUT/$unit.o"
  done
  arm-linux-gnueabihf-ar rcs "$OUT/libgtest.a" "$OUT/gtest-all.o" "$OUT/gtest_main.o"
fi

# The kernels, the host stand-ins they log and ask the processor through, and
# the tests that need no Java VM.
SOURCES=(
  src/math/vecmath.cpp
  src/math/vecmath_neon.cpp
  src/platform/host/AndroidLog.cpp
  src/platform/host/CpuFeatures.cpp
  src/runtime/BufferCopy.cpp
  tests/native/buffers/BufferCopyTest.cpp
  tests/native/math/VecmathKernelTest.cpp
  tests/native/math/VecmathSelectionTest.cpp
)
objects=()
for source in "${SOURCES[@]}"; do
  object="$OUT/$(basename "${source%.cpp}").o"
  "$CXX" "${FLAGS[@]}" -I"$ROOT/src" -I"$GTEST/include" -c "$ROOT/$source" -o "$object"
  objects+=("$object")
done
"$CXX" "${objects[@]}" "$OUT/libgtest.a" -pthread -o "$OUT/tavrin_test_math_neon"
built=$(now)

set +e
qemu-arm -cpu cortex-a15 -L "$SYSROOT" "$OUT/tavrin_test_math_neon" "$@"
status=$?
set -e
end=$(now)
awk -v s="$start" -v b="$built" -v e="$end" -v rc="$status" \
  'BEGIN { printf "arm-neon: build %.1fs, run %.1fs, total %.1fs, exit %d\n", b - s, e - b, e - s, rc }'
exit $status
