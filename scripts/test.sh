#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, builds and tests
#  1. the core and the module for Debian's Python 3.11 with g++, warnings as
#     errors, and every test;
#  2. the constant-time check against leaks planted in each path it covers;
#  3. the native and the Python tests again under AddressSanitizer and
#     UndefinedBehaviorSanitizer;
#  4. every test again with clang;
#  5. the fuzz targets, briefly, each against its oracle;
#  6. the module for a CPython 3.13 built from Debian's source package (cached).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

step() { printf '\n=== %s ===\n' "$*"; }

step "installing dependencies"
"$root/scripts/install_deps.sh"

step "build and test with Python 3.11 and g++"
cmake -S "$root" -B "$root/build" -G Ninja -DTOLVERN_WERROR=ON -DPython3_EXECUTABLE=/usr/bin/python3
ninja -C "$root/build"
"$root/build/tests/kernel_report"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

step "the constant-time check catches a leak planted in each path"
/usr/bin/python3 "$root/tests/scheme/constant_time_plants.py"

step "native and Python tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DTOLVERN_WERROR=ON -DTOLVERN_SANITIZE=ON \
  -DTOLVERN_BUILD_BINDING=ON -DCMAKE_BUILD_TYPE=Debug -DPython3_EXECUTABLE=/usr/bin/python3
ninja -C "$root/build-sanitize"
ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"

step "build and test with clang"
cmake -S "$root" -B "$root/build-clang" -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DTOLVERN_WERROR=ON \
  -DPython3_EXECUTABLE=/usr/bin/python3
ninja -C "$root/build-clang"
ctest --test-dir "$root/build-clang" --output-on-failure -j"$jobs"

step "fuzz targets against their oracles"
"$root/scripts/fuzz.sh" --seconds 20

step "build and test with Python 3.13"
python313=$("$root/scripts/build_python313.sh" | tail -n1)
cmake -S "$root" -B "$root/build-py313" -G Ninja -DTOLVERN_WERROR=ON -DPython3_EXECUTABLE="$python313"
ninja -C "$root/build-py313" tolvern_module stack_probe
ctest --test-dir "$root/build-py313" --output-on-failure -R "^binding_pytest$"

step "all tests passed"
