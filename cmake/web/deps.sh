#!/usr/bin/env bash
# Builds the game's C and C++ libraries for WebAssembly from Debian's source packages, once, into
# a prefix outside the tree. Prints the prefix on its last line.
#
# The prefix is keyed by the emscripten version, every package's source version and this script,
# so a change of any of them builds a new one; an unchanged key is reused as it is. Emscripten's
# own ports download at build time, which this machine cannot do, so none are used.
set -euo pipefail

CACHE=${TILTARO_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tiltaro-web-deps}
JOBS=${TILTARO_JOBS:-$(nproc)}
PACKAGES=(libsdl2 libsdl2-image libsdl2-ttf freetype harfbuzz box2d libogg libvorbis libsodium)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

log() { echo "web-deps: $*" >&2; }

# A private apt configuration whose sources are the machine's own, as deb-src: nothing of the
# system's apt state is touched, and no host name is written here.
APT_DIR="$CACHE/apt"
apt_opts=(-o "Dir::Etc::SourceList=$APT_DIR/sources.list" -o "Dir::Etc::SourceParts=$APT_DIR/sources.d"
          -o "Dir::State::Lists=$APT_DIR/lists" -o "Dir::Cache=$APT_DIR/cache"
          -o "Dir::State::status=/var/lib/dpkg/status" -o "Debug::NoLocking=1")
# As root apt would fetch as its own user, who cannot write into root's cache.
if [ "$(id -u)" -eq 0 ]; then apt_opts+=(-o "APT::Sandbox::User=root"); fi
prepare_apt() {
  mkdir -p "$APT_DIR/sources.d" "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  rm -f "$APT_DIR/sources.d/"*
  : >"$APT_DIR/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$APT_DIR/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$APT_DIR/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$APT_DIR/sources.d/$(basename "$f")"
  done
  # The source lists are fetched again once a day.
  if [ -z "$(find "$APT_DIR/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null | head -n 1)" ]; then
    apt-get "${apt_opts[@]}" update -qq >&2
  fi
}

source_version() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' |
    sort -V | tail -n 1
}

EM_VERSION=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\).*/\1/p')
prepare_apt
key_text="emscripten $EM_VERSION"$'\n'"$(sha256sum "$0" | cut -d' ' -f1)"
declare -A VERSION
for p in "${PACKAGES[@]}"; do
  VERSION[$p]=$(source_version "$p")
  if [ -z "${VERSION[$p]}" ]; then
    log "no source package $p in the machine's apt sources"
    exit 1
  fi
  key_text+=$'\n'"$p ${VERSION[$p]}"
done
KEY=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
PREFIX="$CACHE/prefix-$KEY"
if [ -f "$PREFIX/.complete" ]; then
  log "reusing $PREFIX"
  echo "$PREFIX"
  exit 0
fi

WORK="$CACHE/work-$KEY"
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK/src" "$PREFIX"
fetch() {
  local pkg=$1
  (cd "$WORK/src" && apt-get "${apt_opts[@]}" source --download-only -qq "$pkg=${VERSION[$pkg]}" >&2)
  local dsc
  dsc=$(ls "$WORK/src/${pkg}_"*.dsc | head -n 1)
  dpkg-source --no-check -x "$dsc" "$WORK/$pkg" >/dev/null
}

cmake_build() {
  local pkg=$1
  shift
  log "building $pkg ${VERSION[$pkg]}"
  emcmake cmake -G Ninja -S "$WORK/$pkg" -B "$WORK/build-$pkg" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$WORK/$pkg.log" 2>&1 ||
    { tail -n 40 "$WORK/$pkg.log" >&2; exit 1; }
  ninja -C "$WORK/build-$pkg" -j "$JOBS" install >>"$WORK/$pkg.log" 2>&1 ||
    { tail -n 40 "$WORK/$pkg.log" >&2; exit 1; }
}

for p in "${PACKAGES[@]}"; do fetch "$p"; done

cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
cmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# HarfBuzz shapes the text as the desktop's SDL_ttf does (kerning from the fonts' GPOS tables).
cmake_build harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
cmake_build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
# PNG only, through stb_image (and miniz for writing screenshots).
image_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do
  image_off+=("-DSDL2IMAGE_$f=OFF")
done
cmake_build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SAMPLES=OFF "${image_off[@]}"
cmake_build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# libogg measures its integer types by running a test program, which emscripten's node cannot
# start here; wasm32's sizes are fixed.
ogg_sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  ogg_sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t##*:}")
done
cmake_build libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${ogg_sizes[@]}"
cmake_build libvorbis -DBUILD_TESTING=OFF

# libsodium (the room transport's encryption) builds with autotools; Debian's source has no
# generated configure script, so it is made first.
log "building libsodium ${VERSION[libsodium]}"
(
  cd "$WORK/libsodium"
  autoreconf -fi >"$WORK/libsodium.log" 2>&1
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$PREFIX" --disable-shared \
    --enable-static --without-pthreads --disable-ssp --disable-asm --disable-pie >>"$WORK/libsodium.log" 2>&1
  emmake make -j "$JOBS" install >>"$WORK/libsodium.log" 2>&1
) || { tail -n 40 "$WORK/libsodium.log" >&2; exit 1; }

# Header-only libraries come from the machine's own -dev packages.
mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$PREFIX/share/cmake"
cp -r /usr/include/nlohmann /usr/include/toml++ "$PREFIX/include/"
cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
cat >"$PREFIX/lib/pkgconfig/tomlplusplus.pc" <<EOF
prefix=$PREFIX
includedir=\${prefix}/include
Name: tomlplusplus
Description: TOML config file parser (headers)
Version: $(dpkg-query -W -f='${Version}' libtomlplusplus-dev | cut -d- -f1)
Cflags: -I\${includedir} -DTOML_HEADER_ONLY=1
EOF

# The two SDL libraries write pkg-config files only for shared builds; the game finds them so.
pc_file() {
  cat >"$PREFIX/lib/pkgconfig/$1.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1 (static, WebAssembly)
Version: $2
Requires: sdl2
Libs: -L\${libdir} $3
Cflags: -I\${includedir}/SDL2
EOF
}
pc_file SDL2_image "${VERSION[libsdl2-image]%%+*}" -lSDL2_image
pc_file SDL2_ttf "${VERSION[libsdl2-ttf]%%+*}" "-lSDL2_ttf -lharfbuzz -lfreetype"

rm -rf "$WORK"
# Prefixes of older keys are of no more use.
for old in "$CACHE"/prefix-*; do [ "$old" = "$PREFIX" ] || rm -rf "$old"; done
touch "$PREFIX/.complete"
log "built $PREFIX"
echo "$PREFIX"
