#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every source of the compile database, in
# parallel, and fails on any finding. A finding in a header counts once. The database comes
# from a configure-only build folder of its own (no sanitizer flags, benchmarks included).
#   scripts/tidy.sh [--jobs N] [--exclude PATH]... [--summary] [PATH...]
# PATHs are folders or files relative to the repository (default: the whole tree); only
# findings inside them count, headers included. --summary prints the findings per folder.
# Env: TILTARO_TIDY_BUILD (build-tidy), TILTARO_JOBS (nproc), CLANG_TIDY (clang-tidy-16).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

BUILD=${TILTARO_TIDY_BUILD:-build-tidy}
JOBS=${TILTARO_JOBS:-$(nproc)}
# 16 is the first that reads lambdas capturing structured bindings (C++20).
TIDY=${CLANG_TIDY:-clang-tidy-16}
SUMMARY=0
PATHS=()
EXCLUDES=()
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) JOBS=$2; shift 2 ;;
    --exclude) EXCLUDES+=("${2%/}"); shift 2 ;;
    --summary) SUMMARY=1; shift ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    -*) echo "tidy: unknown option $1" >&2; exit 2 ;;
    *) PATHS+=("${1%/}"); shift ;;
  esac
done

command -v "$TIDY" >/dev/null || { echo "tidy: $TIDY is missing (scripts/setup.sh installs it)" >&2; exit 1; }
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
cmake --preset dev -B "$BUILD" -DTILTARO_BENCH=ON >"$OUT/configure.log" 2>&1 ||
  { cat "$OUT/configure.log" >&2; exit 1; }
DB="$BUILD/compile_commands.json"

# Sources of the database inside the chosen paths, outside every build folder.
mapfile -t FILES < <(python3 - "$DB" "$ROOT" "${#PATHS[@]}" "${PATHS[@]}" "${EXCLUDES[@]}" <<'EOF'
import json, os, sys
db, root, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
paths, excludes = sys.argv[4:4 + n], sys.argv[4 + n:]
def under(rel, prefixes):
    return any(rel == p or rel.startswith(p + "/") for p in prefixes)
seen = set()
for entry in json.load(open(db)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.startswith("..") or rel.split("/")[0].startswith("build") or rel in seen:
        continue
    if (paths and not under(rel, paths)) or under(rel, excludes):
        continue
    seen.add(rel)
    print(rel)
EOF
)
if [ ${#FILES[@]} -eq 0 ]; then
  echo "tidy: no sources of $DB under ${PATHS[*]:-the tree}" >&2
  exit 1
fi

# Headers count where the sources do: under the chosen paths (or any folder of the tree).
if [ ${#PATHS[@]} -gt 0 ]; then
  FILTER="^$ROOT/($(IFS='|'; echo "${PATHS[*]}"))(/|$)"
else
  mapfile -t TOP < <(find . -mindepth 1 -maxdepth 1 -type d ! -name 'build*' ! -name '.*' -printf '%f\n' | sort)
  FILTER="^$ROOT/($(IFS='|'; echo "${TOP[*]}"))/"
fi

echo "tidy: ${#FILES[@]} sources, $JOBS at a time"
export TIDY BUILD FILTER OUT
printf '%s\n' "${FILES[@]}" | xargs -P "$JOBS" -I{} sh -c '
  log="$OUT/$(printf %s "$1" | tr / _).log"
  "$TIDY" -p "$BUILD" --quiet --header-filter="$FILTER" --extra-arg=-Wno-unknown-warning-option "$1" >"$log" 2>&1 ||
    echo "$1" >>"$OUT/failed"
' sh {}

# One line per finding; the same header finding seen from several sources counts once.
cat "$OUT"/*.log | grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): .*\[[^]]+\]$' |
  sed -e "s|^$ROOT/||" -e 's/,-warnings-as-errors\]$/]/' -e 's/: error: /: warning: /' |
  sort -u >"$OUT/all" || true
# Headers of excluded folders may still be reached from the chosen sources.
: >"$OUT/excluded"
for e in "${EXCLUDES[@]}"; do printf '%s/\n%s:\n' "$e" "$e" >>"$OUT/excluded"; done
awk 'FILENAME == ARGV[1] { ex[++n] = $0; next }
     { for (i = 1; i <= n; i++) if (index($0, ex[i]) == 1) next; print }' "$OUT/excluded" "$OUT/all" >"$OUT/findings"
FOUND=$(wc -l <"$OUT/findings")

if [ "$FOUND" -gt 0 ]; then
  cat "$OUT/findings"
  if [ "$SUMMARY" = 1 ]; then
    echo "tidy: findings per folder"
    # platform/, server/, tests/ and bench/ hold one area per subfolder.
    awk -F: '{ n = split($1, p, "/"); d = p[1]
               if (n > 2 && p[1] ~ /^(platform|server|tests|bench)$/) d = d "/" p[2]
               print d }' "$OUT/findings" | sort | uniq -c
    echo "tidy: findings per check"
    sed -E 's/.*\[([^]]+)\]$/\1/' "$OUT/findings" | sort | uniq -c | sort -rn
  fi
fi
if [ -f "$OUT/failed" ] && [ "$FOUND" -eq 0 ]; then
  echo "tidy: clang-tidy failed on:" >&2
  sed 's/^/  /' "$OUT/failed" >&2
  cat "$OUT"/*.log | grep -m 20 -E 'error:' >&2 || true
  exit 1
fi
echo "tidy: $FOUND findings in ${#FILES[@]} sources"
[ "$FOUND" -eq 0 ]
