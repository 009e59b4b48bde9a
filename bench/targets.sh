#!/usr/bin/env bash
# Measures the figures of the program store's targets on generated programs: the summary of
# ldgraph-bench (LoadFile against floor (a), the whole of load, layout, drawing and
# cross-reference against a plain read + write, the loaded program's memory against the file,
# the growth from each size to the next), then the command-line tool on each size, drawing and
# cross-reference written to files, timed from outside with its peak memory against the file's
# size. Given two build folders it runs them in turn (A B A B ...), so that both sets of figures
# come from the same stretch of the machine's noise.
#
#   bench/targets.sh BUILD_DIR [BUILD_DIR_B] [SIZES]
#
# A BUILD_DIR is a build folder configured with -DLDGRAPH_BUILD_BENCH=ON: it holds
# bench/ldgraph-bench, bench/ldgraph-gen-ladder and cli/ldgraph. SIZES are rung counts separated
# by commas (default 10000,100000); 1000000 needs several GiB for each run, and every run here
# is alone on the machine's core, one after the other.
#
# Environment:
#   CORE        the core every run is pinned to (default 7)
#   RUNS        runs of the tool per size and build (default 3; the table gives medians)
#   ROUNDS      runs of the benchmark per build (default 1)
#   BENCH_ARGS  options of ldgraph-bench (default: --benchmark_repetitions=1 --series=0)
#   TOOL_ARGS   options of the tool before -o and -x (default: --glyphs ascii, the default page;
#               the benchmark's page is --width 132 --height 66 --first-height 60 --references)
#   SKIP_BENCH  1 leaves the benchmark out, SKIP_TOOL 1 the tool
#   SEPARATE    1 also runs the benchmark once per size, each size in a process of its own, and
#               prints the growth of each step from those runs: a process that runs the smaller
#               size first hands its later, larger loads a heap already grown, and the small
#               size's loads memory the generator left free, so the two ways differ; "only"
#               runs these alone, without the run of all sizes in one process
#   WORKDIR     folder for the programs, outputs and logs (default: a new folder under $TMPDIR
#               or /tmp, removed at the end unless KEEP=1)
set -euo pipefail

usage() {
    echo "usage: $0 BUILD_DIR [BUILD_DIR_B] [SIZES]" >&2
    exit 2
}

builds=()
sizes=10000,100000
for arg in "$@"; do
    if [[ -d "$arg" ]]; then
        builds+=("$(cd "$arg" && pwd)")
    elif [[ "$arg" =~ ^[0-9]+(,[0-9]+)*$ ]]; then
        sizes=$arg
    else
        echo "$0: '$arg' is neither a build folder nor a list of rung counts" >&2
        usage
    fi
done
[[ ${#builds[@]} -ge 1 && ${#builds[@]} -le 2 ]] || usage

core=${CORE:-7}
runs=${RUNS:-3}
rounds=${ROUNDS:-1}
bench_args=${BENCH_ARGS:---benchmark_repetitions=1 --series=0}
tool_args=${TOOL_ARGS:---glyphs ascii}
timer=/usr/bin/time

for build in "${builds[@]}"; do
    for tool in bench/ldgraph-bench bench/ldgraph-gen-ladder cli/ldgraph; do
        if [[ ! -x "$build/$tool" ]]; then
            echo "$0: $build/$tool is missing (build with -DLDGRAPH_BUILD_BENCH=ON)" >&2
            exit 1
        fi
    done
done
if [[ ! -x "$timer" ]]; then
    echo "$0: $timer is missing (Debian package time)" >&2
    exit 1
fi

if [[ -n "${WORKDIR:-}" ]]; then
    work=$WORKDIR
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/ldgraph-targets-XXXXXX")
    if [[ "${KEEP:-0}" != 1 ]]; then
        trap 'rm -rf "$work"' EXIT
    fi
fi

label() { # the letter of build number $1
    if [[ $1 -eq 0 ]]; then echo A; else echo B; fi
}

echo "# builds"
for i in "${!builds[@]}"; do
    echo "$(label "$i"): ${builds[$i]}"
done
echo "sizes: $sizes; pinned to core $core; work folder: $work"

IFS=, read -r -a size_list <<<"$sizes"

# The programs, from the first build's generator, so that every build reads the same bytes.
for rungs in "${size_list[@]}"; do
    "${builds[0]}/bench/ldgraph-gen-ladder" "$rungs" "$work/ladder-$rungs.lad" 2>/dev/null
done

# One run of the benchmark of build number $1 on the sizes $2, its output in the log $3.
run_bench() { # build sizes log
    local name
    name=$(label "$1")
    mkdir -p "$work/bench-$name"
    # shellcheck disable=SC2086 # BENCH_ARGS holds several options
    taskset -c "$core" "${builds[$1]}/bench/ldgraph-bench" --sizes="$2" \
        --workdir="$work/bench-$name" --benchmark_color=false $bench_args >"$3" 2>"$3.err"
}

if [[ "${SKIP_BENCH:-0}" != 1 && "${SEPARATE:-0}" != only ]]; then
    for ((round = 1; round <= rounds; ++round)); do
        for i in "${!builds[@]}"; do
            name=$(label "$i")
            log="$work/bench-$name-$round.log"
            run_bench "$i" "$sizes" "$log"
            echo
            echo "# ldgraph-bench, build $name, round $round"
            sed -n '/^Summary/,$p' "$log"
        done
    done
fi

# The median of a[1..n], for the awk programs of the tables below.
awk_median='
    function median(a, n,    i, j, x) {
        for (i = 2; i <= n; ++i) {
            x = a[i]
            for (j = i - 1; j >= 1 && a[j] > x; --j) a[j + 1] = a[j]
            a[j + 1] = x
        }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }'

# The time of each step, in ms, from one size's runs in processes of their own: the median of
# the repetitions where there are several, else the one figure.
step_times() { # log rungs
    awk -v rungs="$2" '
        function ms(value, unit) {
            if (unit == "ns") return value / 1e6
            if (unit == "us") return value / 1e3
            if (unit == "s") return value * 1e3
            return value
        }
        {
            n = split($1, part, "/")
            if (n < 3 || part[2] != rungs || part[3] !~ /^real_time/) next
            if (part[3] == "real_time") { if (!(part[1] in median)) single[part[1]] = ms($2, $3) }
            else if (part[3] == "real_time_median") median[part[1]] = ms($2, $3)
        }
        END {
            for (k in single) if (!(k in median)) median[k] = single[k]
            for (k in median) printf "%s %.4f\n", k, median[k]
        }' "$1"
}

if [[ "${SEPARATE:-0}" =~ ^(1|only)$ && "${SKIP_BENCH:-0}" != 1 && ${#size_list[@]} -ge 2 ]]; then
    separate="$work/separate.txt"
    : >"$separate"
    for ((round = 1; round <= rounds; ++round)); do
        for rungs in "${size_list[@]}"; do
            for i in "${!builds[@]}"; do
                name=$(label "$i")
                log="$work/bench-$name-$rungs-alone-$round.log"
                run_bench "$i" "$rungs" "$log"
                step_times "$log" "$rungs" | sed "s/^/$name $round $rungs /" >>"$separate"
            done
        done
    done
    echo
    echo "# growth of each step with each size in a benchmark process of its own"
    echo "# (limit 1.2 times the ratio of the sizes; the median of $rounds round(s) per size)"
    echo
    echo "| build | step | rungs | ms | growth | within |"
    echo "|---|---|---|---:|---:|---|"
    for i in "${!builds[@]}"; do
        name=$(label "$i")
        for step in LoadFile ReleaseProgram GetNumberFolio CreateTextFile_cw1 CreateTextFile_cw2 \
            CreateCrossReference Whole; do
            awk -v name="$name" -v step="$step" -v sizes="$sizes" "$awk_median"'
                $1 == name && $4 == step { c = ++n[$3]; t[$3, c] = $5 }
                END {
                    m = split(sizes, s, ",")
                    for (i = 1; i <= m; ++i) {
                        delete v
                        for (c = 1; c <= n[s[i]]; ++c) v[c] = t[s[i], c]
                        mt[i] = n[s[i]] ? median(v, n[s[i]]) : 0
                    }
                    for (i = 2; i <= m; ++i) {
                        if (mt[i - 1] <= 0 || mt[i] <= 0) continue
                        g = mt[i] / mt[i - 1]; limit = 1.2 * s[i] / s[i - 1]
                        printf "| %s | %s | %s -> %s | %.3f -> %.3f | %.2f | %s |\n", name, step,
                               s[i - 1], s[i], mt[i - 1], mt[i], g, g <= limit ? "yes" : "NO"
                    }
                }' "$separate"
        done
    done
fi

[[ "${SKIP_TOOL:-0}" == 1 ]] && exit 0

# One run of the tool: wall, user and system seconds and the peak resident KiB, on one line.
run_tool() { # build rungs
    local build=$1 rungs=$2
    local lad="$work/ladder-$rungs.lad" out="$work/tool-out.txt" xref="$work/tool-out.xref.txt"
    local report="$work/time.txt"
    # shellcheck disable=SC2086 # TOOL_ARGS holds several options
    if ! taskset -c "$core" "$timer" -v -o "$report" "$build/cli/ldgraph" $tool_args \
        -o "$out" -x "$xref" "$lad"; then
        echo "$0: the tool failed on $lad" >&2
        exit 1
    fi
    local bytes
    bytes=$(($(stat -c %s "$out") + $(stat -c %s "$xref")))
    rm -f "$out" "$xref"
    awk -v bytes="$bytes" '
        /Elapsed \(wall clock\)/ {
            n = split($NF, t, ":"); wall = 0
            for (i = 1; i <= n; ++i) wall = wall * 60 + t[i]
        }
        /User time \(seconds\)/ { user = $NF }
        /System time \(seconds\)/ { sys = $NF }
        /Maximum resident set size/ { peak = $NF }
        END { printf "%.3f %.2f %.2f %d %d\n", wall, user, sys, peak, bytes }' "$report"
}

results="$work/tool-results.txt"
: >"$results"
for rungs in "${size_list[@]}"; do
    for ((run = 1; run <= runs; ++run)); do
        for i in "${!builds[@]}"; do
            line=$(run_tool "${builds[$i]}" "$rungs")
            echo "$rungs $(label "$i") $line" >>"$results"
        done
    done
done

echo
echo "# the tool: ldgraph $tool_args -o FILE -x FILE PROGRAM"
echo "# (median of $runs runs per size and build, run in turn; peak = maximum resident set size)"
echo
echo "| rungs | file MiB | build | wall s | user s | sys s | peak MiB | peak/file | output MB |"
echo "|---:|---:|---|---:|---:|---:|---:|---:|---:|"
for rungs in "${size_list[@]}"; do
    file=$(stat -c %s "$work/ladder-$rungs.lad")
    for i in "${!builds[@]}"; do
        name=$(label "$i")
        awk -v rungs="$rungs" -v name="$name" -v file="$file" "$awk_median"'
            $1 == rungs && $2 == name {
                ++n; wall[n] = $3; user[n] = $4; sys[n] = $5; peak[n] = $6; out = $7
            }
            END {
                if (n == 0) exit
                p = median(peak, n) * 1024
                printf "| %d | %.2f | %s | %.3f | %.2f | %.2f | %.1f | %.2f | %.1f |\n",
                       rungs, file / 1048576, name, median(wall, n), median(user, n),
                       median(sys, n), p / 1048576, p / file, out / 1e6
            }' "$results"
    done
done

# Growth of the tool from each size to the next, per build.
if [[ ${#size_list[@]} -ge 2 ]]; then
    echo
    echo "| build | rungs | wall growth | peak growth | limit |"
    echo "|---|---|---:|---:|---:|"
    for i in "${!builds[@]}"; do
        name=$(label "$i")
        awk -v name="$name" -v sizes="$sizes" "$awk_median"'
            $2 == name { k = $1; c = ++n[k]; wall[k, c] = $3; peak[k, c] = $6 }
            END {
                m = split(sizes, s, ",")
                for (i = 1; i <= m; ++i) {
                    delete w; delete p
                    for (c = 1; c <= n[s[i]]; ++c) { w[c] = wall[s[i], c]; p[c] = peak[s[i], c] }
                    mw[i] = median(w, n[s[i]]); mp[i] = median(p, n[s[i]])
                }
                for (i = 2; i <= m; ++i)
                    printf "| %s | %s -> %s | %.2f | %.2f | %.1f |\n", name, s[i - 1], s[i],
                           mw[i] / mw[i - 1], mp[i] / mp[i - 1], 1.2 * s[i] / s[i - 1]
            }' "$results"
    done
fi
