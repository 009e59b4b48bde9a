#!/usr/bin/env bash
# Long fuzzing runs (hours), with a corpus that is kept from one run to the next.
#
#   fuzz/run-long.sh [SECONDS] [JOBS] [TARGET...]
#
#   SECONDS  how long each target runs (default 3600); JOBS parallel fuzzing processes per target
#            (default 4); TARGET any of ladder, settings, roundtrip, folio_plan and html (default
#            ladder and settings), one after the other.
#
# For each target the run:
#   1. builds the libFuzzer targets (clang, ASan + UBSan) in build/fuzz-long, as the CI stage does;
#   2. fuzzes into the kept corpus fuzz/corpus/.long/TARGET (not committed: see fuzz/corpus/.gitignore),
#      seeded from the committed corpus fuzz/corpus/TARGET, the examples and the test fixtures. Each
#      run starts from what the last one found, so runs of an hour add up;
#   3. merges into the committed corpus fuzz/corpus/TARGET only the inputs of the kept corpus that
#      reach code (edges) that none of the CI stage's seeds reaches: the committed corpus, the
#      examples and the test fixtures (-merge=1), so that it stays small. Review the new files
#      with `git status fuzz/corpus` and commit the ones worth keeping: the CI stage seeds from
#      them.
# The findings of a run (crashes, leaks, timeouts, memory overruns) are written to
# build/fuzz-long/findings/TARGET, the logs to build/fuzz-long/logs/TARGET; the script ends non-zero
# when there is one. Replay one with: build/fuzz-long/fuzz_TARGET FILE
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
    ladder | settings | roundtrip | folio_plan | html) ;;
    *)
        echo "run-long.sh: unknown target '$target' (ladder, settings, roundtrip, folio_plan or html)" >&2
        exit 2
        ;;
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
    rm -f "$logs"/*.log "$findings"/*
    echo "== fuzz_$target: $seconds s on $jobs jobs, kept corpus $kept ($(ls "$kept" | wc -l) inputs)"
    dict=()
    [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
    # -jobs runs that many fuzzing processes at once, each for the whole time; every new input goes
    # to the first folder, the kept corpus. A finding stops only the process that made it.
    if ! ASAN_OPTIONS=detect_leaks=1 \
         UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
         "$build/fuzz_$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
             -timeout=25 -rss_limit_mb=2048 -max_len="$max_len" ${dict[@]+"${dict[@]}"} \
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
    # The figures of each job (in its own log), or of the run itself when it made no job logs.
    stats=("$logs"/fuzz-*.log)
    [ -e "${stats[0]}" ] || stats=("$logs/main.log")
    grep -h -E '^stat::(number_of_executed_units|peak_rss_mb)' "${stats[@]}" 2>/dev/null || true

    # The merge measures what a kept input adds over every seed of the CI stage (the committed
    # corpus, the examples, the test fixtures), in covered edges alone (-use_counters=0: hit counts
    # would keep thousands of inputs); only the inputs that add edges join the committed corpus.
    echo "== merging $kept into fuzz/corpus/$target"
    merged="$build/merge/$target"
    rm -rf "$merged"
    mkdir -p "$merged"
    seeds=("fuzz/corpus/$target"/*)
    if [ "$target" != settings ]; then
        mapfile -t fixtures < <(find examples tests/data -type f -name '*.lad')
        seeds+=("${fixtures[@]}")
    else
        mapfile -t fixtures < <(find examples tests/data -type f -name '*.ini')
        seeds+=("${fixtures[@]}")
    fi
    for seed in "${seeds[@]}"; do
        [ -f "$seed" ] && cp "$seed" "$merged/seed-$(echo "$seed" | tr / _)"
    done
    if "$build/fuzz_$target" -merge=1 -use_counters=0 -max_len="$max_len" -timeout=25 \
           -rss_limit_mb=2048 "$merged" "$kept" >"$logs/merge.log" 2>&1; then
        added=0
        for input in "$merged"/*; do
            case "$(basename "$input")" in seed-*) continue ;; esac
            cp "$input" "fuzz/corpus/$target/"
            added=$((added + 1))
        done
        grep -h 'MERGE-OUTER: .* new files' "$logs/merge.log" || true
        echo "fuzz/corpus/$target: $added inputs added"
    else
        echo "merge failed; the end of its log:"
        tail -n 20 "$logs/merge.log"
        status=1
    fi
done
exit "$status"
