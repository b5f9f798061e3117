#!/bin/sh
# Runs the stand-in model programs on the fixtures and on broken inputs.
#
#   run_models_test.sh APP_DIR [CASE]
#
# APP_DIR holds netsim.exe, convert.exe and disperse.exe. CASE is one of
# netsim-errors, convert-errors, disperse-errors, chain, periods, tolerance,
# wind-sweep, line-source-cli; without it every case runs. Exits non-zero on
# the first failure.

set -u

if [ $# -lt 1 ]; then
    echo "usage: $0 APP_DIR [CASE]" >&2
    exit 2
fi
APP=$(cd "$1" && pwd) || exit 2
CASE=${2:-all}
FIXTURES=$(cd "$(dirname "$0")/fixtures" && pwd) || exit 2
NETSIM="$APP/netsim.exe"
CONVERT="$APP/convert.exe"
DISPERSE="$APP/disperse.exe"
for program in "$NETSIM" "$CONVERT" "$DISPERSE"; do
    [ -x "$program" ] || { echo "FAIL: $program is missing; build the models first" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quarvo-models.XXXXXX") || exit 2
trap 'rm -rf "$WORK"' EXIT INT TERM
FAILURES=0

fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# expect_failure LABEL RC_WANTED MESSAGE_PART STDIN_FILE PROGRAM [ARGS...]
# The program must end with the exit code and say the message on stderr.
expect_failure() {
    label=$1 want=$2 part=$3 input=$4
    shift 4
    "$@" <"$input" >"$WORK/stdout" 2>"$WORK/stderr"
    rc=$?
    if [ "$rc" -ne "$want" ]; then
        fail "$label: exit code $rc, wanted $want (stderr: $(cat "$WORK/stderr"))"
    elif ! grep -q -- "$part" "$WORK/stderr"; then
        fail "$label: stderr lacks '$part': $(cat "$WORK/stderr")"
    fi
}

# expect_success LABEL STDIN_FILE PROGRAM [ARGS...]
expect_success() {
    label=$1 input=$2
    shift 2
    "$@" <"$input" >"$WORK/stdout" 2>"$WORK/stderr"
    rc=$?
    if [ "$rc" -ne 0 ]; then
        fail "$label: exit code $rc, stderr: $(cat "$WORK/stderr")"
        return 1
    fi
}

# Lines "NAME VALUE" read from a report the way the screening analysis reads
# it: nothing of the first 100 lines, then everything after the first line
# that starts with " For time period"; runs of blanks become one blank, the
# line is split at blanks and its third item (the first being the empty item
# before the leading blank) must be numeric. Result lines that do not have
# exactly one leading blank and one blank after the name are reported as BAD.
concentrations() {
    tr -d '\r' <"$1" | awk '
        NR <= 100 { next }
        !found { if (substr($0, 1, 16) == " For time period") found = 1; next }
        length($0) <= 5 || substr($0, 1, 16) == " For time period" || $0 == " End of run." { next }
        {
            if ($0 !~ /^ [^ ]+ [0-9]+\.[0-9]+ /) { print "BAD " $0; next }
            line = $0
            while (index(line, "  ")) gsub(/  /, " ", line)
            n = split(line, item, " ")
            print item[1], item[2]
        }'
}

# Sets up a working folder with the fixtures and the chain's results.
prepare_chain() {
    dir=$1
    mkdir -p "$dir" && cp "$FIXTURES"/* "$dir"/ || return 1
    printf 'netsim.trf\nnetsim.out\n' >"$dir/netsim.in"
    printf 'quarvo.dat\nquarvo.out\n' >"$dir/quarvo.in"
    (cd "$dir" && "$NETSIM" <netsim.in >/dev/null && "$CONVERT" lu92 lu92.bin >/dev/null) ||
        { fail "chain setup in $dir"; return 1; }
}

case_netsim_errors() {
    dir="$WORK/netsim-errors"
    mkdir -p "$dir" && cp "$FIXTURES/netsim.trf" "$dir/" && cd "$dir" || return
    : >empty.in
    printf 'netsim.trf\n' >one-line.in
    expect_failure "netsim, empty stdin" 1 "standard input is empty" empty.in "$NETSIM"
    expect_failure "netsim, no report name" 1 "no report file name" one-line.in "$NETSIM"

    # A stale result must not survive a failed run.
    echo stale >lu92
    printf 'absent.trf\nnetsim.out\n' >absent.in
    expect_failure "netsim, missing card file" 2 "cannot open card file" absent.in "$NETSIM"
    [ -e lu92 ] && fail "netsim, missing card file: stale lu92 left behind"
    grep -q "RUN STOPPED" netsim.out || fail "netsim, missing card file: report does not say the run stopped"

    # Broken cards: sed program, expected message.
    while IFS='|' read -r edit part; do
        sed "$edit" netsim.trf >broken.trf
        printf 'broken.trf\nbroken.out\n' >broken.in
        expect_failure "netsim, card edit '$edit'" 3 "$part" broken.in "$NETSIM"
    done <<'EOF'
s/^8021 121 500/8021 121 5x0/|entry volume '5x0'
5s/.*/                  60/|shorter than 80 columns
1s/  0\(.\{0,1\}\)$/  X\1/|card type 'X'
$d|no card 210
/ 11.\{0,1\}$/d|no link cards
s/^  11   1  10  80  10/  11   1  10  8%  10/|through percentage
s/^ 111  11 500/ 111  11    /|link length
EOF
    cd "$WORK" || return
}

case_convert_errors() {
    dir="$WORK/convert-errors"
    prepare_chain "$dir" && cd "$dir" || return
    : >empty.in
    expect_failure "convert, no arguments" 1 "usage" empty.in "$CONVERT"
    expect_failure "convert, missing input" 2 "cannot open traffic result file" empty.in "$CONVERT" absent out.bin
    expect_failure "convert, same file twice" 1 "same file" empty.in "$CONVERT" lu92 lu92

    while IFS='|' read -r edit part; do
        sed "$edit" lu92 >broken
        cp lu92.bin broken.bin
        expect_failure "convert, lu92 edit '$edit'" 3 "$part" empty.in "$CONVERT" broken broken.bin
        [ -e broken.bin ] && fail "convert, lu92 edit '$edit': stale output left behind"
    done <<'EOF'
s/^FLOW 11 1 1200.00/FLOW 11 1 12x0/|volume '12x0'
1s/VERSION 1/VERSION 2/|version 2
s/^PERIODS 1/PERIODS 2/|expected a PERIOD line, found 'END'
/^LINK 1 31 /d|expected a LINK line
s/^FLOW 1 31 /FLOW 1 41 /|order of the LINK lines
EOF
    cd "$WORK" || return
}

case_disperse_errors() {
    dir="$WORK/disperse-errors"
    prepare_chain "$dir" && cd "$dir" || return
    : >empty.in
    expect_failure "disperse, empty stdin" 1 "standard input is empty" empty.in "$DISPERSE"
    printf 'absent.dat\nquarvo.out\n' >absent.in
    expect_failure "disperse, missing input" 2 "cannot open dispersion input file" absent.in "$DISPERSE"

    cp lu92.bin good.bin
    # Binary traffic file damage: dd offset, bytes, expected message.
    while IFS='|' read -r offset bytes part; do
        cp good.bin lu92.bin
        printf "$bytes" | dd of=lu92.bin bs=1 seek="$offset" conv=notrunc 2>/dev/null
        expect_failure "disperse, lu92.bin bytes at $offset" 3 "$part" quarvo.in "$DISPERSE"
    done <<'EOF'
0|XX|wrong magic
8|\002|version 2 is not supported
16|\377\377\377\377|implausible counts
EOF
    head -c 500 good.bin >lu92.bin
    expect_failure "disperse, truncated lu92.bin" 3 "size is 500 bytes" quarvo.in "$DISPERSE"
    rm -f lu92.bin
    expect_failure "disperse, missing lu92.bin" 2 "cannot open binary traffic file" quarvo.in "$DISPERSE"
    if grep -q " For time period" quarvo.out; then fail "disperse: a failed run's report holds results"; fi
    cp good.bin lu92.bin

    # Broken dispersion input: sed program on quarvo.dat, expected message.
    while IFS='|' read -r edit part; do
        sed "$edit" quarvo.dat >broken.dat
        printf 'broken.dat\nbroken.out\n' >broken.in
        expect_failure "disperse, quarvo.dat edit '$edit'" 3 "$part" broken.in "$DISPERSE"
    done <<'EOF'
s/^\(amb wind speed (m\/s)    :\)1.0 /\1abc /|amb wind speed (m/s) 'abc'
s/^\(stability class (1-6)   :\)4/\1 /|stability class (1-6) is missing
s/^\(stability class (1-6)   :\)4/\17/|stability class must be
s/^\(emission factor model   :\)Mobile5/\1Mobile6/|Mobile6 layout
s/^\(emission factor model   :\)Mobile5/\1Mobile7/|Mobile5 or Mobile6
/^link information link/d|no link lines
s/^\(link information link 3 :  03\)     0000.0/\1    0000.0x/|X1 '0000.0x'
/^lu92 filename for ems/d|lu92 filename for ems
s/^\(# time periods to read  :\)1/\10/|time periods to read
EOF
    printf 'quarvo.dat\nquarvo.out\n' >good.in
    sed 's/mobile5\.ems/absent.ems/' "$FIXTURES/quarvo.dat" >quarvo.dat
    expect_failure "disperse, missing rates file" 2 "cannot open emission rates file" good.in "$DISPERSE"
    cp "$FIXTURES/quarvo.dat" quarvo.dat
    sed 's/^3      35.1/3      3x.1/' "$FIXTURES/mobile5.ems" >mobile5.ems
    expect_failure "disperse, rate not a number" 3 "rate '3x.1'" good.in "$DISPERSE"
    sed '5d' "$FIXTURES/mobile5.ems" >mobile5.ems
    expect_failure "disperse, rate line missing" 3 "13 rate lines" good.in "$DISPERSE"
    cd "$WORK" || return
}

# The whole chain on the fixtures as the application runs it: full names with
# Windows separators and CR LF in netsim.in, bare names in quarvo.in.
case_chain() {
    dir="$WORK/chain"
    mkdir -p "$dir" && cp "$FIXTURES"/* "$dir/" && cd "$dir" || return
    printf '%s\\netsim.trf\r\n%s\\netsim.out\r\n\r\n' "$dir" "$dir" >netsim.in
    expect_success "chain, netsim" netsim.in "$NETSIM" || return
    [ -s lu92 ] || fail "chain: lu92 not written"
    [ -s netsim.out ] || fail "chain: netsim.out not written"
    grep -q "NETWORK: 13 NODES, 20 LINKS" netsim.out || fail "chain: report does not show the fixed network"
    grep -q "^ *90 *210" netsim.out || fail "chain: report does not list the 90 cards read"
    grep -q "WARNINGS (0)" netsim.out || fail "chain: the fixture gives warnings: $(grep Warning netsim.out)"
    tr -d '\r' <lu92 | head -1 | grep -qx "LU92 TRAFFIC RESULTS VERSION 1" || fail "chain: lu92 header"
    # Volumes follow the turning percentages: 80 % of 1200 from node 11 go through to 31,
    # 75 % of 900 from node 31 go through to 11.
    grep -q "^FLOW 1 31 960.00 " lu92 || fail "chain: volume of link 1-31 is not 960"
    grep -q "^FLOW 1 11 675.00 " lu92 || fail "chain: volume of link 1-11 is not 675"
    cp lu92 first.lu92
    expect_success "chain, netsim again" netsim.in "$NETSIM" && cmp -s lu92 first.lu92 ||
        fail "chain: a second run gives another lu92"

    expect_success "chain, convert" /dev/null "$CONVERT" lu92 "$dir\\lu92.bin" || return
    [ "$(head -c 7 lu92.bin)" = "LU92BIN" ] || fail "chain: lu92.bin magic"
    [ "$(od -An -tu1 -j7 -N1 lu92.bin | tr -d ' ')" = "0" ] || fail "chain: magic does not end in NUL"
    # version, periods, links (little-endian host)
    [ "$(od -An -tu4 -j8 -N12 lu92.bin | tr -s ' ' | sed 's/^ //;s/ $//')" = "1 1 20" ] ||
        fail "chain: lu92.bin header counts: $(od -An -tu4 -j8 -N12 lu92.bin)"
    size=$(wc -c <lu92.bin | tr -d ' ')
    [ "$size" -eq $((100 + 32 * 20 + 8 + 32 * 20)) ] || fail "chain: lu92.bin is $size bytes"

    printf 'quarvo.dat\nquarvo.out\n' >quarvo.in
    expect_success "chain, disperse" quarvo.in "$DISPERSE" || return
    first=$(tr -d '\r' <quarvo.out | grep -n "^ For time period" | head -1 | cut -d: -f1)
    [ -n "$first" ] && [ "$first" -gt 100 ] || fail "chain: first ' For time period' line is at '$first', not after line 100"
    concentrations quarvo.out >conc.txt
    grep -q "^BAD" conc.txt && fail "chain: result lines out of shape: $(grep BAD conc.txt)"
    [ "$(wc -l <conc.txt | tr -d ' ')" -eq 3 ] || fail "chain: expected 3 concentrations, got $(cat conc.txt)"
    ne=$(awk '$1 == "NE_corner" { print $2 }' conc.txt)
    sw=$(awk '$1 == "SW_far" { print $2 }' conc.txt)
    [ -n "$ne" ] || fail "chain: receptor 'NE corner' is not reported as NE_corner"
    # With the wind from 225 degrees the receptor far to the south-west is upwind of every road.
    [ "$sw" = "0.500" ] || fail "chain: upwind receptor gets $sw, not the ambient 0.500"
    awk -v ne="$ne" 'BEGIN { exit !(ne > 1.0) }' || fail "chain: downwind corner receptor gets only $ne"
    cd "$WORK" || return
}

# Two time periods on both sides: the second period's larger entry volumes
# must raise the concentrations of the second period.
case_periods() {
    dir="$WORK/periods"
    mkdir -p "$dir" && cp "$FIXTURES"/* "$dir/" && cd "$dir" || return
    printf 'netsim_two_periods.trf\nnetsim.out\n' >netsim.in
    printf 'quarvo_two_periods.dat\nquarvo.out\n' >quarvo.in
    expect_success "periods, netsim" netsim.in "$NETSIM" || return
    expect_success "periods, convert" /dev/null "$CONVERT" lu92 lu92.bin || return
    expect_success "periods, disperse" quarvo.in "$DISPERSE" || return
    grep -q "^PERIODS 2" lu92 || fail "periods: lu92 does not hold 2 periods"
    grep -q "^FLOW 8011 111 1800.00 " lu92 || fail "periods: period 2 entry volume of 8011-111 is not 1800"
    [ "$(tr -d '\r' <quarvo.out | grep -c '^ For time period')" -eq 2 ] || fail "periods: not 2 ' For time period' lines"
    concentrations quarvo.out | awk '$1 == "NE_corner" { v[++n] = $2 } END { exit !(n == 2 && v[2] > v[1]) }' ||
        fail "periods: NE_corner does not rise in period 2: $(concentrations quarvo.out)"
    cd "$WORK" || return
}

# Blanks that the application's writers can legitimately produce are taken
# with a warning; a receptor name longer than its 16 columns still reads.
case_tolerance() {
    dir="$WORK/tolerance"
    prepare_chain "$dir" && cd "$dir" || return
    sed -e '4s/^ 900/    /' -e 's/^8041 141 400/8041 141    /' "$FIXTURES/netsim.trf" >netsim.trf
    expect_success "tolerance, netsim" netsim.in "$NETSIM" || return
    grep -q "duration of time period 1 is blank or 0; 900 s used" netsim.out || fail "tolerance: no warning for the blank duration"
    grep -q "entry volume is blank" netsim.out || fail "tolerance: no warning for the blank entry volume"
    grep -q "^PERIOD 1 900.0" lu92 || fail "tolerance: blank duration did not become 900 s"
    grep -q "^FLOW 8041 141 0.00 " lu92 || fail "tolerance: blank entry volume did not become 0"
    expect_success "tolerance, convert" /dev/null "$CONVERT" lu92 lu92.bin || return

    sed 's/^1      12.5/1          /' "$FIXTURES/mobile5.ems" >mobile5.ems
    sed -e 's/^\(ambient temperature (C) :\)10 /\1   /' \
        -e 's/^\(amb stdev direc (deg)   :\)15/\1  /' \
        -e 's/^name, x y z loc of recep:R3              /name, x y z loc of recep:Corner of Main St and Oak/' \
        "$FIXTURES/quarvo.dat" >quarvo.dat
    expect_success "tolerance, disperse" quarvo.in "$DISPERSE" || return
    for part in "is blank; 0 used" "ambient temperature (c) is blank; 20.00 used" "amb stdev direc (deg) is blank; 10.00 used"; do
        grep -q "$part" quarvo.out || fail "tolerance: quarvo.out lacks the warning '$part'"
    done
    concentrations quarvo.out | grep -q "^Corner_of_Main_St_and_Oak [0-9]" ||
        fail "tolerance: long receptor name not reported: $(concentrations quarvo.out)"
    cd "$WORK" || return
}

# The screening analysis: 36 runs with wind directions 0 to 350. The corner
# receptor's concentration must change with the direction and have one
# highest value that stands above the lowest.
case_wind_sweep() {
    dir="$WORK/wind-sweep"
    prepare_chain "$dir" && cd "$dir" || return
    : >sweep.txt
    direction=0
    while [ "$direction" -le 350 ]; do
        value=$(printf '%-5s' "$direction")
        sed "s/^\(amb wind direc (deg)    :\).....\(.*\)/\1$value\2/" "$FIXTURES/quarvo.dat" >quarvo.dat
        expect_success "sweep, direction $direction" quarvo.in "$DISPERSE" || return
        concentrations quarvo.out | awk -v d="$direction" '$1 == "NE_corner" { print d, $2 }' >>sweep.txt
        grep -q "from $direction.0 deg" quarvo.out || fail "sweep: report does not show direction $direction"
        direction=$((direction + 10))
    done
    [ "$(wc -l <sweep.txt | tr -d ' ')" -eq 36 ] || fail "sweep: expected 36 results, got $(wc -l <sweep.txt)"
    # Highest value (first direction on ties, as the screening reports it) and lowest.
    summary=$(awk 'NR == 1 || $2 > max { max = $2; at = $1 } NR == 1 || $2 < min { min = $2 }
                   END { printf "%s %s %s", at, max, min }' sweep.txt)
    set -- $summary
    awk -v max="$2" -v min="$3" 'BEGIN { exit !(max > min + 1.0) }' ||
        fail "sweep: no real maximum (max $2 at $1 deg, min $3): $(tr '\n' ' ' <sweep.txt)"
    count=$(awk -v max="$2" '$2 == max' sweep.txt | wc -l | tr -d ' ')
    [ "$count" -lt 36 ] || fail "sweep: every direction gives the same value"
    cd "$WORK" || return
}

# disperse.exe --line-sources FILE [--by-link]: the published single-link
# case, a link split in two, a calm wind, and files or arguments it refuses.
case_line_source_cli() {
    dir="$WORK/line-source-cli"
    mkdir -p "$dir" && cd "$dir" || return
    : >empty.in
    sed 's/$/\r/' "$FIXTURES/line_sources_validation.txt" >validation.txt
    expect_success "line sources, validation case" empty.in "$DISPERSE" --line-sources validation.txt || return
    whole=$(awk '$1 == "receptor" { print $(NF - 1) }' "$WORK/stdout")
    awk -v v="$whole" 'BEGIN { exit !(v >= 4.1 && v <= 5.1) }' ||
        fail "line sources: validation case gives '$whole' ppm, not 4.6 +- 10 %"

    # The same road as two links of 5 km, listed by link.
    sed -e 's/^link .*/link 0 -5000 0 0 30 0 7500 30\
link 0 0 0 5000 30 0 7500 30/' -e 's/^met .*/met 0.5 270 6 1000 10 60/' \
        "$FIXTURES/line_sources_validation.txt" >split.txt
    expect_success "line sources, split road" empty.in "$DISPERSE" --by-link --line-sources split.txt || return
    grep -q "wind speed 0.50 m/s is below 1 m/s; 1 m/s used" "$WORK/stderr" || fail "line sources: no warning for the calm wind"
    awk -v whole="$whole" '
        $1 == "receptor" { total = $(NF - 1); receptors++ }
        $1 == "link" { sum += $(NF - 1); links++ }
        END { exit !(receptors == 1 && links == 2 && total == whole && sum >= total - 0.1 && sum <= total + 0.1) }' \
        "$WORK/stdout" || fail "line sources: split road does not add up to $whole ppm: $(cat "$WORK/stdout")"

    expect_failure "line sources, no file" 1 "usage" empty.in "$DISPERSE" --line-sources
    expect_failure "line sources, unknown option" 1 "usage" empty.in "$DISPERSE" --line-sources split.txt --fast
    expect_failure "line sources, missing file" 2 "cannot open line-source file" empty.in "$DISPERSE" --line-sources absent.txt
    while IFS='|' read -r edit part; do
        sed "$edit" "$FIXTURES/line_sources_validation.txt" >broken.txt
        expect_failure "line sources, edit '$edit'" 3 "$part" empty.in "$DISPERSE" --line-sources broken.txt
    done <<'EOF'
s/^met .*/met 1 270 7 1000 10 60/|stability class must be a whole number from 1 to 6
s/^met .*/met 1 270 6 1000 0 60/|must be above 0
/^met /d|no met line
/^receptor /d|no receptor line
s/^link .*/link 0 -5000 0 5000 30 0 7500/|found 7 values
s/^receptor .*/receptor 30 0 1.8m/|'1.8m' is not a number
s/^link .*/link 0 0 0 0 30 0 7500 30/|no length
s/^link .*/link 0 -5000 0 5000 30 -2 7500 30/|below ground
s/^receptor/receiver/|unknown keyword 'receiver'
EOF
    cd "$WORK" || return
}

run_case() {
    case "$1" in
    netsim-errors) case_netsim_errors ;;
    convert-errors) case_convert_errors ;;
    disperse-errors) case_disperse_errors ;;
    chain) case_chain ;;
    periods) case_periods ;;
    tolerance) case_tolerance ;;
    wind-sweep) case_wind_sweep ;;
    line-source-cli) case_line_source_cli ;;
    *) echo "unknown case '$1'" >&2; exit 2 ;;
    esac
}

if [ "$CASE" = all ]; then
    for c in netsim-errors convert-errors disperse-errors chain periods tolerance wind-sweep line-source-cli; do
        run_case "$c"
    done
else
    run_case "$CASE"
fi

if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed" >&2
    exit 1
fi
echo "all checks passed ($CASE)"
