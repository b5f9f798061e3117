#!/bin/sh
# check_install.sh CMAKE BUILD_DIR
# Installs BUILD_DIR into a temporary prefix and checks that the installed
# application folder is complete and usable.
set -u
cmake_command=$1
build_dir=$2
app_rel=$(sed -n 's/^QUARVO_INSTALL_APPDIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
[ -n "$app_rel" ] || { echo "FAIL: QUARVO_INSTALL_APPDIR is not in $build_dir/CMakeCache.txt"; exit 1; }
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quarvo-install.XXXXXX") || exit 1
log=$(mktemp) || exit 1
trap 'rm -rf "$prefix" "$log"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! "$cmake_command" --install "$build_dir" --prefix "$prefix" >"$log" 2>&1; then
    cat "$log"
    echo "FAIL: cmake --install"
    exit 1
fi
app="$prefix/$app_rel"

for program in quarvo quarvo-cli netsim.exe convert.exe disperse.exe; do
    [ -f "$app/$program" ] && [ -x "$app/$program" ] || fail "$app_rel/$program is not an installed program"
done
[ -s "$app/help/index.htm" ] || fail "$app_rel/help/index.htm is missing"

# The launchers must lead into the application folder: the program takes its
# folder from its own resolved file.
for program in quarvo quarvo-cli; do
    [ -L "$prefix/bin/$program" ] || fail "bin/$program is not a link"
    [ "$(readlink -f "$prefix/bin/$program")" = "$(readlink -f "$app/$program")" ] \
        || fail "bin/$program does not lead to $app_rel/$program"
done

desktop="$prefix/share/applications/org.quarvo.Quarvo.desktop"
metainfo="$prefix/share/metainfo/org.quarvo.Quarvo.metainfo.xml"
[ -f "$desktop" ] || fail "the desktop entry is missing"
[ -f "$metainfo" ] || fail "the metainfo is missing"
[ -f "$prefix/share/icons/hicolor/scalable/apps/org.quarvo.Quarvo.svg" ] || fail "the scalable icon is missing"
[ -s "$prefix/share/icons/hicolor/48x48/apps/org.quarvo.Quarvo.png" ] || fail "the 48x48 icon is missing"
if [ -f "$desktop" ]; then
    exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -n "$exec_program" ] && [ -x "$prefix/bin/$exec_program" ] \
        || fail "the desktop entry's Exec ($exec_program) is not a launcher in bin"
    grep -q '^Icon=org.quarvo.Quarvo$' "$desktop" || fail "the desktop entry does not name the icon"
    if command -v desktop-file-validate >/dev/null 2>&1; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate"
    fi
fi
if [ -f "$metainfo" ] && command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli validate"
fi

# An installed copy runs from its folder: its database is made there.
"$prefix/bin/quarvo-cli" init-db "$app/quarvo.db" >/dev/null && [ -s "$app/quarvo.db" ] \
    || fail "quarvo-cli init-db cannot make $app_rel/quarvo.db"

[ "$failures" -eq 0 ] || exit 1
echo "installed tree complete"
