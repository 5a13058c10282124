#!/usr/bin/env bash
# Builds the module `tolvern` for Debian's python3 (3.11) and for CPython 3.13
# (built once from Debian's source package, see build_python313.sh) and runs
# the binding's pytest suite against each build.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export DEBIAN_FRONTEND=noninteractive
as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }

# What configuring and testing need; installed only when missing.
packages=(cmake ninja-build g++ pkg-config libgmp-dev nettle-dev libgtest-dev
          python3-dev python3-pytest binutils)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

python313=$("$root/scripts/build_python313.sh" | tail -n1)

status=0
for entry in "py311:/usr/bin/python3" "py313:$python313"; do
  name=${entry%%:*}
  python=${entry#*:}
  build="$root/build-binding-$name"
  echo "=== binding on $("$python" --version) ($build)"
  cmake -S "$root" -B "$build" -G Ninja -DTOLVERN_WERROR=ON -DPython3_EXECUTABLE="$python" >/dev/null
  ninja -C "$build" tolvern_module
  ctest --test-dir "$build" -R '^binding_pytest$' --output-on-failure || status=1
done
exit $status
