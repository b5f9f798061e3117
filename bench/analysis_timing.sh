#!/usr/bin/env bash
# Wall time of quarvo-cli screen and multi-hour (pause 0) against the summed
# run times of the model programs they start, measured in the same run: each
# program of a scratch application folder is wrapped by a script that adds
# its own run time to a log. Run by hand:  bench/analysis_timing.sh [APP_DIR]
set -eu
app=$(cd "${1:-build/app}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$app/quarvo-cli" "$work/"
"$work/quarvo-cli" init-db "$work/quarvo.db" >/dev/null
cp "$app"/*.dat "$work/" 2>/dev/null || true
for program in netsim convert disperse; do
    cp "$app/$program.exe" "$work/$program.real"
    cat > "$work/$program.exe" <<WRAP
#!/bin/sh
t0=\$(date +%s%N)
"\$(dirname "\$0")/$program.real" "\$@"
rc=\$?
t1=\$(date +%s%N)
echo \$((t1 - t0)) >> "\$(dirname "\$0")/program_times.log"
exit \$rc
WRAP
    chmod +x "$work/$program.exe"
done
traffic=$("$work/quarvo-cli" list traffic --db "$work/quarvo.db" | head -1 | cut -f1)
dispersion=$("$work/quarvo-cli" list dispersion --db "$work/quarvo.db" | head -1 | cut -f1)
[ -n "$traffic" ] && [ -n "$dispersion" ] || { echo "the database holds no sample study" >&2; exit 2; }
now() { date +%s%N; }

measure() { # NAME COMMAND...
    local name=$1
    shift
    rm -f "$work/program_times.log"
    local t0 t1
    t0=$(now)
    "$@" >/dev/null || echo "$name: the command failed (exit $?)" >&2
    t1=$(now)
    awk -v name="$name" -v wall=$((t1 - t0)) '{ sum += $1; n++ } END {
        printf "%s: wall %.1f ms; %d program runs summing %.1f ms; ratio %.3f\n", name, wall / 1e6, n, sum / 1e6, wall / sum }' \
        "$work/program_times.log"
}

measure screen "$work/quarvo-cli" screen --app-dir "$work" --traffic-id "$traffic" --dispersion-id "$dispersion" --pause-ms 0
measure multi-hour "$work/quarvo-cli" multi-hour --app-dir "$work" --traffic-id "$traffic" \
    --dispersion-ids "$dispersion" --pause-ms 0
