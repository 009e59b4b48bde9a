#!/usr/bin/env bash
# Long fuzzing runs (hours), with a corpus that is kept from one run to the next.
#
#   fuzz/run-long.sh [SECONDS] [JOBS] [TARGET...]
#
#   SECONDS  how long each target runs (default 3600); JOBS parallel fuzzing processes per target
#            (default 4); TARGET ladder and/or settings (default both, one after the other).
#
# For each target the run:
#   1. builds the libFuzzer targets (clang, ASan + UBSan) in build/fuzz-long, as the CI stage does;
#   2. fuzzes into the kept corpus fuzz/corpus/.long/TARGET (not committed: see fuzz/corpus/.gitignore),
#      seeded from the committed corpus fuzz/corpus/TARGET, the examples and the test fixtures. Each
#      run starts from what the last one found, so runs of an hour add up;
#   3. merges into the committed corpus fuzz/corpus/TARGET only the inputs of the kept corpus that
#      reach code the committed corpus does not (-merge=1), so that it stays small. Review the new
#      files with `git status fuzz/corpus` and commit the ones worth keeping: the CI stage seeds
#      from them.
# Findings (crashes, leaks, timeouts, memory overruns) are written to build/fuzz-long/findings/TARGET;
# the script ends non-zero when there is one. Replay one with: build/fuzz-long/fuzz_TARGET FILE
#
# The limits are those of the CI stage (inputs of at most 8 KB, 25 s and 2 GB per input), so that an
# input kept here replays there. LDGRAPH_FUZZ_MAX_LEN sets another input size for exploring.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-3600}"
jobs="${2:-4}"
shift $(($# > 2 ? 2 : $#))
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(ladder settings)
max_len="${LDGRAPH_FUZZ_MAX_LEN:-8192}"

for target in "${targets[@]}"; do
    case "$target" in
    ladder | settings) ;;
    *) echo "run-long.sh: unknown target '$target' (ladder or settings)" >&2; exit 2 ;;
    esac
done

build=build/fuzz-long
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLDGRAPH_FUZZ=ON >/dev/null
cmake --build "$build"

status=0
for target in "${targets[@]}"; do
    kept="fuzz/corpus/.long/$target"
    findings="$build/findings/$target"
    logs="$build/logs/$target"
    mkdir -p "$kept" "$findings" "$logs"
    rm -f "$logs"/*.log
    echo "== fuzz_$target: $seconds s on $jobs jobs, kept corpus $kept ($(ls "$kept" | wc -l) inputs)"
    # -jobs runs that many fuzzing processes at once, each for the whole time; every new input goes
    # to the first folder, the kept corpus. A finding stops only the process that made it.
    if ! ASAN_OPTIONS=detect_leaks=1 \
         UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
         "$build/fuzz_$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
             -timeout=25 -rss_limit_mb=2048 -max_len="$max_len" -dict="fuzz/$target.dict" \
             -print_final_stats=1 -artifact_prefix="$findings/" \
             "$kept" "fuzz/corpus/$target" examples tests/data \
             >"$logs/main.log" 2>&1; then
        status=1
    fi
    # Each job writes a log of its own in the working folder; keep them beside the findings.
    for log in fuzz-*.log; do
        [ -e "$log" ] || continue
        mv "$log" "$logs/"
    done
    for finding in "$findings"/*; do
        [ -e "$finding" ] || continue
        echo "fuzz_$target finding: $finding"
        status=1
    done
    grep -h -E '^stat::(number_of_executed_units|peak_rss_mb)' "$logs"/*.log 2>/dev/null | head -n 8 || true

    before=$(ls "fuzz/corpus/$target" | wc -l)
    echo "== merging $kept into fuzz/corpus/$target"
    "$build/fuzz_$target" -merge=1 -max_len="$max_len" -timeout=25 -rss_limit_mb=2048 \
        "fuzz/corpus/$target" "$kept" >"$logs/merge.log" 2>&1 || {
        echo "merge failed; the end of its log:"
        tail -n 20 "$logs/merge.log"
        status=1
    }
    after=$(ls "fuzz/corpus/$target" | wc -l)
    echo "fuzz/corpus/$target: $before inputs before, $after after"
done
exit "$status"
