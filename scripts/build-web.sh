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

# The resource pack and the roster embedder are made by programs of the build machine.
cmake -G Ninja -S . -B "$OUT/host" -DCMAKE_BUILD_TYPE=Release -DTILTARO_TESTS=OFF \
  -DTILTARO_BENCH=OFF "-DTILTARO_ONLY=tools;botmatch/roster" >"$OUT/host.log" 2>&1 ||
  { tail -n 30 "$OUT/host.log"; exit 1; }
ninja -C "$OUT/host" -j "$JOBS" tiltaro_resources tiltaro_embed_roster >>"$OUT/host.log" 2>&1 ||
  { tail -n 30 "$OUT/host.log"; exit 1; }

# The web pack: the same images and fonts; sounds as Ogg Vorbis, a fraction of the WAV bytes.
PACK="$OUT/pack"
mkdir -p "$PACK"
for dir in "$OUT/host/resources"/*/; do
  name=$(basename "$dir")
  if [ "$name" != sounds ]; then rm -rf "${PACK:?}/$name" && cp -r "$dir" "$PACK/$name"; fi
done
(cd "$OUT/host/resources" && find sounds -name '*.wav') | while read -r wav; do
  ogg="$PACK/${wav%.wav}.ogg"
  if [ ! -f "$ogg" ] || [ "$OUT/host/resources/$wav" -nt "$ogg" ]; then
    mkdir -p "$(dirname "$ogg")"
    oggenc --quiet -q 3 -o "$ogg.part" "$OUT/host/resources/$wav" && mv "$ogg.part" "$ogg"
  fi
done
(cd "$PACK" && find sounds -name '*.ogg') | while read -r ogg; do
  [ -f "$OUT/host/resources/${ogg%.ogg}.wav" ] || rm -f "$PACK/$ogg"
done

TILTARO_WEB_DEPS=$DEPS cmake --preset web >"$OUT/wasm.log" 2>&1 || { tail -n 30 "$OUT/wasm.log"; exit 1; }
cmake --build --preset web -j "$JOBS"

web/make-site.sh "$OUT/wasm/web" "$OUT/site"
echo "build-web: site in $OUT/site"
