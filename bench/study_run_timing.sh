#!/usr/bin/env bash
# Wall time of quarvo-cli run-study (pause 0) against the summed run times of
# the three programs it starts, measured in the same run, RUNS times.
# Run by hand:  bench/study_run_timing.sh [APP_DIR] [RUNS]
set -eu
APP_DIR=${1:-build/app}
. "$(dirname "$0")/timed_folder.sh"

for _ in $(seq "${2:-10}"); do
    measure run-study "$work/quarvo-cli" run-study --app-dir "$work" --traffic-id "$traffic" \
        --dispersion-id "$dispersion" --pause-ms 0
done
