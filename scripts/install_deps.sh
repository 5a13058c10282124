#!/usr/bin/env bash
# Installs what building and testing tolvern needs on a fresh Debian 12 machine.
# With --if-missing it does nothing when every package is already there.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
sudo_=""
if [[ $(id -u) -ne 0 ]]; then sudo_=sudo; fi

packages=(
  cmake ninja-build g++ pkg-config binutils
  clang-16 libclang-rt-16-dev
  libgmp-dev nettle-dev
  libgtest-dev libbenchmark-dev valgrind
  python3 python3-dev python3-pytest liblsan0
)
if [[ "${1:-}" == "--if-missing" ]]; then
  installed=$(dpkg-query -W -f='${Status}\n' "${packages[@]}" 2>/dev/null | grep -c '^install ok installed$' || true)
  if [[ "$installed" -eq ${#packages[@]} ]]; then exit 0; fi
fi
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq --no-install-recommends "${packages[@]}"
