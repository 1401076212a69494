#!/usr/bin/env bash
# Lays out the site of the browser build: web/make-site.sh BUILD_DIR SITE_DIR, where BUILD_DIR holds
# tiltaro.js, tiltaro.wasm and tiltaro.data. Every file but index.html gets its content hash in
# its name (so it can be cached for good), and every file a gzip and a brotli copy beside it.
set -euo pipefail
BUILD=$1
SITE=$2
HERE=$(cd "$(dirname "$0")" && pwd)

rm -rf "$SITE.new"
mkdir -p "$SITE.new"
declare -A NAME
for f in tiltaro.js tiltaro.wasm tiltaro.data; do
  [ -f "$BUILD/$f" ] || { echo "make-site: $BUILD/$f is missing" >&2; exit 1; }
  hash=$(sha256sum "$BUILD/$f" | cut -c1-12)
  NAME[$f]="${f%.*}.$hash.${f##*.}"
  cp "$BUILD/$f" "$SITE.new/${NAME[$f]}"
done
files="{\"tiltaro.wasm\": \"${NAME[tiltaro.wasm]}\", \"tiltaro.data\": \"${NAME[tiltaro.data]}\"}"
sed -e "s|@FILES@|$files|" -e "s|@SCRIPT@|${NAME[tiltaro.js]}|" "$HERE/page/index.html.in" \
  >"$SITE.new/index.html"

for f in "$SITE.new"/*; do
  gzip -9 -n -k "$f"
  brotli -q 11 -k "$f"
done
rm -rf "$SITE"
mv "$SITE.new" "$SITE"
