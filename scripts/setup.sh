#!/usr/bin/env bash
# Installs every Debian package that the build, the game, the services and the tests need.
# Safe to run again; works as root or through sudo.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # game client
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libbox2d-dev
  libopenal-dev libsndfile1-dev libcurl4-openssl-dev libenet-dev
  nlohmann-json3-dev libtomlplusplus-dev libsecret-1-dev
  # room service: the shared lobby of several nodes
  libhiredis-dev redis-server
  # web service
  libcpp-httplib-dev libsqlite3-dev libpq-dev libsodium-dev libssl-dev libargon2-dev libboost-dev
  # resource pack generators
  libcairo2-dev librsvg2-dev librsvg2-bin libfreetype-dev
  fonts-dejavu-core fonts-comfortaa fonts-open-sans iso-flags-svg
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  postgresql wrk nginx-light libnginx-mod-stream xvfb curl openssl lld-15
  # scripts/tidy.sh
  clang-tidy-16
  # the browser build (scripts/build-web.sh) and its tests in a real browser
  emscripten dpkg-dev autoconf automake libtool vorbis-tools brotli chromium
  libnginx-mod-http-brotli-static
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# node and npm drive the browser tests; a machine may have them from elsewhere than Debian.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi

# playwright-core drives chromium in the browser tests; it comes from the npm registry at the
# version of the lock file and downloads no browser of its own.
WEB_TESTS="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if [ ! -f "$WEB_TESTS/node_modules/.package-lock.json" ] ||
   [ "$WEB_TESTS/package-lock.json" -nt "$WEB_TESTS/node_modules/.package-lock.json" ]; then
  echo "setup: installing the browser tests' node packages"
  (cd "$WEB_TESTS" && npm ci --no-audit --no-fund --loglevel=error)
fi
