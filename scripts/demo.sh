#!/usr/bin/env bash
# Builds the module when needed, then runs the short example in examples/demo.py.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
python=/usr/bin/python3

"$root/scripts/install_deps.sh" --if-missing
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DPython3_EXECUTABLE="$python" >/dev/null
fi
ninja -C "$build" tolvern_module >/dev/null
PYTHONPATH="$build/src/binding" "$python" "$root/examples/demo.py"
