#!/usr/bin/env bash
# Exploratory fuzzing of ParseNumber, the formats and the tick table with a
# fresh random seed each run (the test command's run uses a fixed one):
#   scripts/fuzz.sh [SECONDS]      default 600
# New inputs that reach new code are merged into tests/fuzz/corpus, and a
# crashing input is copied there too, so the test command replays it from
# then on. Commit what it adds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
scripts/setup.sh --test
scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DTALLYMINT_WERROR=ON -DTALLYMINT_FUZZ=ON \
  -DTALLYMINT_WINDOW=OFF -DTALLYMINT_BENCH=OFF -DTALLYMINT_TESTS=OFF
fuzzer=build-fuzz/tests/fuzz/fuzz_parse_number
work=$(mktemp -d /tmp/tallymint-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
echo "Fuzzing for $seconds s with seed $seed"
status=0
"$fuzzer" -seed="$seed" -max_total_time="$seconds" -dict=tests/fuzz/parse_number.dict \
  -max_len=8192 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/" \
  "$work/corpus" tests/fuzz/corpus || status=$?
# Keep only the new inputs that add coverage to the committed corpus.
"$fuzzer" -merge=1 -max_len=8192 tests/fuzz/corpus "$work/corpus" >/dev/null 2>&1 || true
for crash in "$work"/artifacts/*; do
  [[ -e "$crash" ]] || continue
  cp "$crash" "tests/fuzz/corpus/found-$(basename "$crash")"
  echo "Kept the failing input as tests/fuzz/corpus/found-$(basename "$crash")" >&2
done
exit "$status"
