#!/bin/bash
# Installs everything a fresh Debian 12 machine lacks to build, run and test
# the program: the mingw-w64 cross compilers, Wine, the fixture tools, and the
# libraries we build ourselves for both Windows targets (libpng, TinyXML,
# GoogleTest). Idempotent: a second run only checks and returns.
set -euo pipefail

DEPS_DIR="${DEPS_DIR:-$HOME/.cache/orvela-deps}"
STAMP_VERSION=3   # bump when the dependency build below changes

PACKAGES=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  libz-mingw-w64-dev libboost1.81-dev googletest
  wine64 fonts-wine xvfb x11-apps imagemagick librsvg2-bin
  cmake ninja-build ccache dpkg-dev openssl
  dosfstools mtools ntfs-3g attr exfatprogs exfat-fuse fdisk gdisk
  libjpeg-turbo-progs sleuthkit sox libimage-exiftool-perl djvulibre-bin
  ffmpeg 7zip gcab libgsf-bin unar zip fp-utils-3.2.2
  clang libclang-rt-14-dev libgtest-dev
  unzip python3 zlib1g-dev wine64-tools
)

need=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Source packages need a deb-src entry; copy the binary sources.
ensure_deb_src() {
  if ! grep -rqs '^deb-src\|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee /etc/apt/sources.list.d/orvela-src.sources >/dev/null
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/orvela-src.list >/dev/null
    fi
    $SUDO apt-get update -qq
  fi
}

build_deps_for() {
  local triplet=$1 prefix="$DEPS_DIR/$1"
  local stamp="$prefix/.stamp-$STAMP_VERSION"
  [ -f "$stamp" ] && return 0
  echo "setup: building libraries for $triplet"
  rm -rf "$prefix"; mkdir -p "$prefix"
  local src="$DEPS_DIR/src" work
  work=$(mktemp -d)
  local cc="$triplet-gcc-posix" cxx="$triplet-g++-posix"

  # libpng 1.6 (static), against mingw zlib
  tar -xf "$src"/libpng1.6_*.orig.tar.* -C "$work"
  cmake -S "$work"/libpng-1.6* -B "$work/png-build" -G Ninja \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$cc" -DCMAKE_RC_COMPILER="$triplet-windres" \
    -DCMAKE_FIND_ROOT_PATH="/usr/$triplet" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_BUILD_TYPE=Release \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$work/png-build" >/dev/null
  cmake --install "$work/png-build" >/dev/null

  # TinyXML with its standard-library option
  tar -xf "$src"/tinyxml_*.orig.tar.* -C "$work"
  local tx; tx=$(ls -d "$work"/tinyxml*/ | head -1)
  mkdir -p "$prefix/include" "$prefix/lib"
  for f in tinyxml tinystr tinyxmlerror tinyxmlparser; do
    "$cxx" -O2 -DTIXML_USE_STL -c "$tx/$f.cpp" -o "$work/$f.o"
  done
  "$triplet-ar" rcs "$prefix/lib/libtinyxml.a" "$work"/tinyxml*.o "$work"/tinystr.o
  cp "$tx/tinyxml.h" "$tx/tinystr.h" "$prefix/include/"

  # GoogleTest from the Debian source tree
  cmake -S /usr/src/googletest -B "$work/gtest-build" -G Ninja \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$work/gtest-build" >/dev/null
  cmake --install "$work/gtest-build" >/dev/null

  rm -rf "$work"
  touch "$stamp"
}

need_build=0
for t in x86_64-w64-mingw32 i686-w64-mingw32; do
  [ -f "$DEPS_DIR/$t/.stamp-$STAMP_VERSION" ] || need_build=1
done
if [ $need_build = 1 ]; then
  mkdir -p "$DEPS_DIR/src"
  if ! ls "$DEPS_DIR"/src/libpng1.6_*.orig.tar.* >/dev/null 2>&1 || ! ls "$DEPS_DIR"/src/tinyxml_*.orig.tar.* >/dev/null 2>&1; then
    ensure_deb_src
    # Only the upstream tarballs are used; a missing Debian diff is no loss.
    (cd "$DEPS_DIR/src" && apt-get source --download-only -qq libpng1.6 tinyxml >/dev/null 2>&1) || true
    ls "$DEPS_DIR"/src/libpng1.6_*.orig.tar.* "$DEPS_DIR"/src/tinyxml_*.orig.tar.* >/dev/null
  fi
  build_deps_for x86_64-w64-mingw32
  build_deps_for i686-w64-mingw32
fi

# Boost: a folder that holds only a link to the headers, so /usr/include
# itself never lands on a Windows include path.
mkdir -p "$DEPS_DIR/boost-include"
[ -e "$DEPS_DIR/boost-include/boost" ] || ln -s /usr/include/boost "$DEPS_DIR/boost-include/boost"
exit 0
