#!/usr/bin/env bash
# Builds CPython 3.13 from Debian's own source package into a cache folder
# outside the clone, once; later runs reuse it. Prints the interpreter's path
# on standard output (everything else goes to standard error).
set -euo pipefail

prefix=${TOLVERN_PY313_PREFIX:-/var/cache/tolvern/python3.13}
python="$prefix/bin/python3.13"

is_ready() {
  [[ -x "$python" ]] && "$python" -c 'import sys; assert sys.version_info[:2] == (3, 13)' 2>/dev/null
}
if is_ready; then
  echo "$python"
  exit 0
fi

log() { echo "build_python313: $*" >&2; }
as_root() { if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi; }
export DEBIAN_FRONTEND=noninteractive

# Source entry for trixie, same mirror and key as the system's binary entries.
src_list=/etc/apt/sources.list.d/tolvern-trixie-src.sources
if [[ ! -f "$src_list" ]]; then
  system_list=/etc/apt/sources.list.d/debian.sources
  uris=$(awk '/^URIs:/ {print $2; exit}' "$system_list" 2>/dev/null || true)
  signed=$(awk '/^Signed-By:/ {print $2; exit}' "$system_list" 2>/dev/null || true)
  log "adding $src_list"
  as_root tee "$src_list" >/dev/null <<SRC
Types: deb-src
URIs: ${uris:-http://deb.debian.org/debian}
Suites: trixie
Components: main
Signed-By: ${signed:-/usr/share/keyrings/debian-archive-keyring.gpg}
SRC
fi
as_root apt-get update -qq >&2

# A compiler and the tar tools; zlib for the interpreter's own zlib module.
missing=()
for package in build-essential xz-utils zlib1g-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
log "fetching the python3.13 source package"
apt-get source --download-only python3.13 >&2
tarball=$(ls python3.13_*.orig.tar.* | head -n1)
tar -xf "$tarball"
srcdir=$(find . -maxdepth 1 -type d -name 'Python-3.13*' | head -n1)
[[ -n "$srcdir" ]] || { log "no upstream tree in $tarball"; exit 1; }

cd "$srcdir"
log "configuring $(basename "$srcdir") for $prefix"
./configure --prefix="$prefix" --without-ensurepip >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; exit 1; }
log "building"
make -j"$(nproc)" >"$work/make.log" 2>&1 || { tail -n 60 "$work/make.log" >&2; exit 1; }
as_root make install >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }

is_ready || { log "$python does not run"; exit 1; }
log "installed $python"
echo "$python"
