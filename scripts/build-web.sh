#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/: index.html, the JavaScript, the
# WebAssembly and the packed resources under content-hashed names, each beside gzip and brotli
# copies. From a fresh machine: installs the packages, builds the WebAssembly libraries once into
# a cache outside the tree, makes the resource pack with a host build, then builds the game.
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=build-web
JOBS=${TILTARO_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

scripts/setup.sh
mkdir -p "$OUT"
DEPS=$(TILTARO_JOBS=$JOBS cmake/web/deps.sh | tail -n 1)

# The resource pack and the roster embedder are made by programs of the build machine: those of a
# desktop build named in TILTARO_WEB_HOST_BUILD (which holds both anyway), else a small one here.
if [ -n "${TILTARO_WEB_HOST_BUILD:-}" ]; then
  HOST=$(cd "$TILTARO_WEB_HOST_BUILD" && pwd)
  ninja -C "$HOST" -j "$JOBS" tiltaro_resources tiltaro_embed_roster >"$OUT/host.log" 2>&1 ||
    { tail -n 30 "$OUT/host.log"; exit 1; }
else
  HOST=$PWD/$OUT/host
  cmake -G Ninja -S . -B "$HOST" -DCMAKE_BUILD_TYPE=Release -DTILTARO_TESTS=OFF \
    -DTILTARO_BENCH=OFF "-DTILTARO_ONLY=tools;botmatch/roster" >"$OUT/host.log" 2>&1 ||
    { tail -n 30 "$OUT/host.log"; exit 1; }
  ninja -C "$HOST" -j "$JOBS" tiltaro_resources tiltaro_embed_roster >>"$OUT/host.log" 2>&1 ||
    { tail -n 30 "$OUT/host.log"; exit 1; }
fi

# The web pack: the same images and fonts; sounds as Ogg Vorbis, a fraction of the WAV bytes.
PACK="$OUT/pack"
mkdir -p "$PACK"
for dir in "$HOST/resources"/*/; do
  name=$(basename "$dir")
  if [ "$name" != sounds ]; then rm -rf "${PACK:?}/$name" && cp -r "$dir" "$PACK/$name"; fi
done
(cd "$HOST/resources" && find sounds -name '*.wav') | while read -r wav; do
  ogg="$PACK/${wav%.wav}.ogg"
  if [ ! -f "$ogg" ] || [ "$HOST/resources/$wav" -nt "$ogg" ]; then
    mkdir -p "$(dirname "$ogg")"
    oggenc --quiet -q 3 -o "$ogg.part" "$HOST/resources/$wav" && mv "$ogg.part" "$ogg"
  fi
done
(cd "$PACK" && find sounds -name '*.ogg') | while read -r ogg; do
  [ -f "$HOST/resources/${ogg%.ogg}.wav" ] || rm -f "$PACK/$ogg"
done

# The game is linked again whenever the pack's content changes (and only then).
stamp=$( (cd "$PACK" && find . -type f -print0 | sort -z | xargs -0 sha256sum) | sha256sum | cut -c1-64)
[ "$(cat "$PACK.stamp" 2>/dev/null)" = "$stamp" ] || echo "$stamp" >"$PACK.stamp"

# A build made against another prefix remembers its libraries' paths: it starts again.
if [ "$(cat "$OUT/wasm/.web-deps" 2>/dev/null)" != "$DEPS" ]; then rm -rf "$OUT/wasm"; fi
mkdir -p "$OUT/wasm" && echo "$DEPS" >"$OUT/wasm/.web-deps"
TILTARO_WEB_DEPS=$DEPS cmake --preset web -DTILTARO_HOST_TOOLS="$HOST/botmatch/roster" \
  >"$OUT/wasm.log" 2>&1 || { tail -n 30 "$OUT/wasm.log"; exit 1; }
cmake --build --preset web -j "$JOBS"

web/make-site.sh "$OUT/wasm/web" "$OUT/site"
echo "build-web: site in $OUT/site"
