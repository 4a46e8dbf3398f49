#!/usr/bin/env bash
# Builds Release into build/release and makes the Debian package build/noctavox_VERSION_ARCH.deb
# (the demonstration stand-ins are not in it). Then lists its contents and, when lintian is
# installed, checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=build/release
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Debian's hardening flags (fortified functions, full RELRO, bind-now, stack protector).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOCTAVOX_TESTS=OFF -DNOCTAVOX_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
rm -f "$build_dir"/noctavox_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/noctavox_*.deb)
mv -f "$deb" build/
deb=build/$(basename "$deb")
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
if command -v lintian >/dev/null; then
  # Errors fail the script; warnings are shown.
  lintian --fail-on error "$deb"
fi
echo "$deb"
