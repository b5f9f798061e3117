#!/usr/bin/env bash
# Probes of a scenario database shared by several programs and damaged on
# disk, run by hand: prints how many saves that were reported as done are
# missing, and how many writes of a damaged database were reported as done
# with lines or values missing. Both must be 0.
#   bench/probe_shared_database.sh [APP_DIR] [WRITERS] [CORRUPTIONS]
set -u
app=${1:-build/app}
writers=${2:-20}
corruptions=${3:-93}
cli="$app/quarvo-cli"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 1. Parallel writers.
"$cli" init-db "$work/d.db" || exit 2
for i in $(seq "$writers"); do
    ( id=$("$cli" new-traffic --db "$work/d.db" --name "P$i" --time-step 60 --periods 114 2>/dev/null) \
        && echo "$id P$i" >> "$work/reported" ) &
done
wait
reported=$(wc -l < "$work/reported" 2>/dev/null || echo 0)
"$cli" list traffic --db "$work/d.db" | tr '\t' ' ' | sort > "$work/stored"
lost=$(sort "$work/reported" | comm -23 - "$work/stored" | wc -l)
echo "parallel writers: $writers started, $reported reported a save, $lost reported saves lost"

# 2. Damaged databases: a byte of the file overwritten at random.
"$cli" init-db "$work/good.db" >/dev/null
"$cli" new-dispersion --db "$work/good.db" --name D --receptors 5 --periods 4 >/dev/null
"$cli" write-dispersion --db "$work/good.db" --id 1 --out "$work/good.dat" || exit 2
size=$(stat -c %s "$work/good.db")
wrong=0
changed=0
written=0
for n in $(seq "$corruptions"); do
    cp "$work/good.db" "$work/bad.db"
    offset=$(( (RANDOM * 32768 + RANDOM) % size ))
    printf "\\x$(printf %02x $((RANDOM % 256)))" | dd of="$work/bad.db" bs=1 seek="$offset" conv=notrunc 2>/dev/null
    rm -f "$work/bad.dat"
    if "$cli" write-dispersion --db "$work/bad.db" --id 1 --out "$work/bad.dat" 2>/dev/null; then
        written=$((written + 1))
        if ! cmp -s "$work/good.dat" "$work/bad.dat"; then
            # A byte changed inside a stored value reads back as another
            # value: no reader can tell. A missing line or an emptied value is
            # what a read failure taken for "no rows" would give.
            if [ "$(wc -l < "$work/good.dat")" != "$(wc -l < "$work/bad.dat")" ] \
                || diff "$work/good.dat" "$work/bad.dat" | grep -q '^> .*:\s*$'; then
                wrong=$((wrong + 1))
            else
                changed=$((changed + 1))
            fi
        fi
    fi
done
echo "damaged databases: $corruptions tried, $written written with exit 0: $wrong with lines or values missing, $changed with a stored value changed by the damage itself"
