# A scratch application folder for the timing scripts, sourced by them with
# APP_DIR set: quarvo-cli, a scenario database (QUARVO_BENCH_DB names one to
# copy; otherwise a fresh one with the sample study), the rates files, and
# the three model programs each wrapped by a small program that adds the
# wrapped program's run time to a log. `measure NAME COMMAND...` runs a
# command and prints its wall time against the summed run times of the
# programs it started, both taken in that one run.
app=$(cd "$APP_DIR" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$app/quarvo-cli" "$work/"
# QUARVO_BENCH_DB names a scenario database to measure instead of the sample study.
if [ -n "${QUARVO_BENCH_DB:-}" ]; then
    cp "$QUARVO_BENCH_DB" "$work/quarvo.db"
else
    "$work/quarvo-cli" init-db "$work/quarvo.db" >/dev/null
fi
cp "$app"/*.dat "$work/" 2>/dev/null || true
# The wrapper is a small C program, so that timing a run costs no shell or
# date process: what it adds to the analysis' wall time counts against it.
cat > "$work/timed.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
int main(int argc, char** argv) {
    /* The real program and the log are in the scratch folder, also for a
       run from a worker folder that holds a copy of this wrapper. */
    char real[4096], log[4096];
    const char* slash = strrchr(argv[0], '/');
    snprintf(real, sizeof real, "%s/%s.real", WORK, slash ? slash + 1 : argv[0]);
    snprintf(log, sizeof log, "%s/program_times.log", WORK);
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    pid_t pid = fork();
    if (pid == 0) { argv[0] = real; execv(real, argv); _exit(127); }
    int status = 0;
    waitpid(pid, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    FILE* f = fopen(log, "a");
    if (f) { fprintf(f, "%lld\n", (t1.tv_sec - t0.tv_sec) * 1000000000LL + (t1.tv_nsec - t0.tv_nsec)); fclose(f); }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
C
cc -O2 -DWORK="\"$work\"" -o "$work/timed" "$work/timed.c"
for program in netsim convert disperse; do
    cp "$app/$program.exe" "$work/$program.exe.real"
    cp "$work/timed" "$work/$program.exe"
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

