#!/usr/bin/env bash
# Builds CPython 3.13 from Debian's own source package into a cache folder
# outside the clone, once; later runs reuse it. Prints the interpreter's path.
set -euo pipefail

prefix=${TOLVERN_PY313_PREFIX:-/var/cache/tolvern/python3.13}
python="$prefix/bin/python3.13"

if [[ -x "$python" ]] && "$python" -c 'import sys; assert sys.version_info[:2] == (3, 13)' 2>/dev/null; then
  echo "$python"
  exit 0
fi

log() { echo "build_python313: $*" >&2; }

sudo_=""
if [[ $(id -u) -ne 0 ]]; then sudo_=sudo; fi
export DEBIAN_FRONTEND=noninteractive

# Source entry for trixie, same mirror and key as the system's binary entries.
src_list=/etc/apt/sources.list.d/tolvern-trixie-src.sources
if [[ ! -f "$src_list" ]]; then
  uris=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  signed=$(awk '/^Signed-By:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  uris=${uris:-http://deb.debian.org/debian}
  signed=${signed:-/usr/share/keyrings/debian-archive-keyring.gpg}
  log "adding $src_list"
  $sudo_ tee "$src_list" >/dev/null <<SRC
Types: deb-src
URIs: $uris
Suites: trixie
Components: main
Signed-By: $signed
SRC
fi
$sudo_ apt-get update -qq >&2

# Compiler and the headers of the modules pytest and the tests need.
$sudo_ apt-get install -y -qq --no-install-recommends \
  build-essential dpkg-dev xz-utils pkg-config zlib1g-dev >&2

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
./configure --prefix="$prefix" --without-ensurepip >"$work/configure.log" 2>&1 \
  || { tail -n 40 "$work/configure.log" >&2; exit 1; }
log "building"
make -j"$(nproc)" >"$work/make.log" 2>&1 || { tail -n 60 "$work/make.log" >&2; exit 1; }
$sudo_ mkdir -p "$prefix"
$sudo_ make install >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }

"$python" -c 'import sys; assert sys.version_info[:2] == (3, 13)'
echo "$python"
