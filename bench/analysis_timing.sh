#!/usr/bin/env bash
# Wall time of quarvo-cli screen and multi-hour (pause 0) against the summed
# run times of the model programs they start, measured in the same run: each
# program of a scratch application folder is wrapped by a small program that
# adds the wrapped program's run time to a log. Then the speed-up of
# screen --jobs 2 over --jobs 1 (median wall time of RUNS runs each).
# Run by hand:  bench/analysis_timing.sh [APP_DIR] [RUNS]
set -eu
APP_DIR=${1:-build/app}
. "$(dirname "$0")/timed_folder.sh"

measure screen "$work/quarvo-cli" screen --app-dir "$work" --traffic-id "$traffic" --dispersion-id "$dispersion" --pause-ms 0
measure multi-hour "$work/quarvo-cli" multi-hour --app-dir "$work" --traffic-id "$traffic" \
    --dispersion-ids "$dispersion" --pause-ms 0
measure "screen --jobs 2" "$work/quarvo-cli" screen --app-dir "$work" --traffic-id "$traffic" --dispersion-id "$dispersion" \
    --pause-ms 0 --jobs 2

runs=${2:-5}
median_wall() { # JOBS
    for _ in $(seq "$runs"); do
        local t0 t1
        t0=$(now)
        "$work/quarvo-cli" screen --app-dir "$work" --traffic-id "$traffic" --dispersion-id "$dispersion" --pause-ms 0 \
            --jobs "$1" >/dev/null 2>&1
        t1=$(now)
        echo $((t1 - t0))
    done | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
serial=$(median_wall 1)
parallel=$(median_wall 2)
awk -v s="$serial" -v p="$parallel" -v n="$runs" 'BEGIN {
    printf "screen median of %d: --jobs 1 %.1f ms, --jobs 2 %.1f ms; speed-up %.2f\n", n, s / 1e6, p / 1e6, s / p }'
