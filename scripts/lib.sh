# Shared by scripts/run and scripts/test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 4)"

install_packages() {
    local missing=()
    while read -r pkg; do
        [ -z "$pkg" ] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < "$ROOT/scripts/packages.txt"
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# The builds keep line tables only (-g1): a failing test's backtrace names
# its files and lines, and the compile and link of the whole tree take a
# good part less than with full debug information.
LINE_TABLES=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
    -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_C_FLAGS_DEBUG="-g1")

# configure_and_build <dir> [cmake options...] [--target <targets...>]
configure_and_build() {
    local dir="$1"; shift
    local options=() targets=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "--target" ]; then shift; targets=("$@"); break; fi
        options+=("$1"); shift
    done
    # ccache keys on paths relative to the checkout, so clones share hits.
    if command -v ccache >/dev/null 2>&1; then
        export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
        # The journeys share a precompiled header; ccache takes it only so.
        export CCACHE_SLOPPINESS=pch_defines,time_macros
        options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$ROOT" -B "$dir" -G Ninja "${options[@]}"
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$dir" --parallel "$JOBS" --target "${targets[@]}"
    else
        cmake --build "$dir" --parallel "$JOBS"
    fi
}
