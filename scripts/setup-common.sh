# Sourced by scripts/run and scripts/test: installs the Debian packages the
# build needs when they are missing, then configures and builds.
set -euo pipefail

QUARVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUARVO_BUILD="${QUARVO_BUILD:-$QUARVO_ROOT/build}"
QUARVO_APP="$QUARVO_BUILD/app"

quarvo_packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6svg6 libgl1-mesa-dev)

quarvo_install_missing() {
    local missing=()
    for p in "${quarvo_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        export DEBIAN_FRONTEND=noninteractive
        $sudo apt-get update -qq >/dev/null
        $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

quarvo_build() {
    if [ ! -f "$QUARVO_BUILD/build.ninja" ]; then
        cmake -S "$QUARVO_ROOT" -B "$QUARVO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$QUARVO_BUILD" -j "$(nproc)"
}
