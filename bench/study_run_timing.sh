#!/usr/bin/env bash
# Wall time of quarvo-cli run-study (pause 0) against the summed run times of
# the three programs it starts, measured in one go on the sample study of a
# fresh database. Run by hand:  bench/study_run_timing.sh [APP_DIR] [RUNS]
set -eu
app=$(cd "${1:-build/app}" && pwd)
runs=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$app/quarvo-cli" "$app/netsim.exe" "$app/convert.exe" "$app/disperse.exe" "$work/"
"$work/quarvo-cli" init-db "$work/quarvo.db"
cp "$(dirname "$0")"/../build/app/*.dat "$work/" 2>/dev/null || true
traffic=$("$work/quarvo-cli" list traffic --db "$work/quarvo.db" | head -1 | cut -f1)
dispersion=$("$work/quarvo-cli" list dispersion --db "$work/quarvo.db" | head -1 | cut -f1)
[ -n "$traffic" ] && [ -n "$dispersion" ] || { echo "the database holds no sample study" >&2; exit 2; }
now() { date +%s%N; }
study=0
programs=0
for n in $(seq "$runs"); do
    t0=$(now)
    "$work/quarvo-cli" run-study --app-dir "$work" --traffic-id "$traffic" --dispersion-id "$dispersion" --pause-ms 0 >/dev/null
    t1=$(now)
    study=$((study + t1 - t0))
    # the same three programs on the files the study wrote, started directly
    cd "$work"
    t0=$(now); ./netsim.exe < netsim.in >/dev/null; t1=$(now)
    ./convert.exe lu92 lu92.bin >/dev/null; t2=$(now)
    ./disperse.exe < quarvo.in >/dev/null; t3=$(now)
    cd - >/dev/null
    programs=$((programs + t3 - t0))
done
awk -v s="$study" -v p="$programs" -v n="$runs" 'BEGIN {
    printf "run-study: %.1f ms a run; the three programs alone: %.1f ms; ratio %.3f (%d runs)\n", s / n / 1e6, p / n / 1e6, s / p, n }'
