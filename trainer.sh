#!/usr/bin/env bash
# Sets up, builds and starts the trainer, or builds it and runs every test.
#   ./trainer.sh run    install what is missing, build the program (quietly), start
#                       it on the sample bases
#                       (further arguments go to the program: run --transcribe, run --help)
#   ./trainer.sh test   install what is missing, build, run all tests headless
#   ./trainer.sh package  install what is missing, build build/torvik_<version>_<arch>.deb
#   ./trainer.sh fuzz [SECONDS]   run every fuzz target SECONDS long (default 600)
#   ./trainer.sh crash [TRIALS]   kill TRIALS saves at random moments (default 1000)
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)

packages=(g++ make cmake libgtest-dev libbenchmark-dev qt6-base-dev qt6-webengine-dev
          qt6-translations-l10n xvfb xauth fonts-dejavu-core libxml2-utils clang libclang-rt-14-dev
          libxml2-dev tzdata qt6-charts-dev openbox libxcb1-dev pkgconf libespeak-ng-dev
          espeak-ng-data libpcaudio-dev zlib1g-dev libfontconfig-dev dict-freedict-eng-bul
          wamerican dpkg-dev file lintian desktop-file-utils appstream x11-utils xdotool
          libsqlite3-dev libzip-dev libzstd-dev sqlite3)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    # Waits for another package run to finish instead of failing on its lock.
    local lock=(-o DPkg::Lock::Timeout=600)
    "${sudo[@]}" apt-get "${lock[@]}" update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
    # The packages installed here, and only those, so that they can be removed
    # again without touching what was there before (see the README).
    local listed
    listed=$({ printf '%s\n' "${missing[@]}"; cat "$record" 2>/dev/null || true; } | sort -u)
    printf '%s\n' "$listed" >"$record"
    echo "The installed packages are listed in $(basename "$record")."
}

record=$here/installed-packages.txt
jobs=$(nproc 2>/dev/null || echo 2)

build() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$jobs"
}

# What run needs, built quietly: nothing is printed when nothing has changed,
# one line when something is built, and the whole output when it fails.
build_program() {
    local log announced=no status=0
    log=$(mktemp)
    if [ ! -f build/CMakeCache.txt ]; then
        echo "Building the trainer..."
        announced=yes
    fi
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        : >"$log"
        cmake --build build -j"$jobs" --target Torvik trainer_webview trainer_statistics pages dict_ini 2>&1 |
            announce_work "$log" "$announced" || status=$?
    fi
    [ "$status" -eq 0 ] || cat "$log"
    rm -f "$log"
    return "$status"
}

# Copies the build's output into the log file $1 and, unless $2 is yes, says
# "Building the trainer..." at the first line that is more than make's visit
# of a target that is up to date.
announce_work() {
    local idle='^\[ *[0-9]+%\] (Built target|Automatic MOC for target|Consolidate compiler generated dependencies of target) '
    local announced=$2 line
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$1"
        if [ "$announced" != yes ] && ! [[ $line =~ $idle ]]; then
            echo "Building the trainer..."
            announced=yes
        fi
    done
}

# The core and its fuzz targets built with clang under libFuzzer, ASan and UBSan.
build_fuzz() {
    cmake -S . -B build-fuzz -DTRAINER_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-fuzz -j"$jobs"
}

# Every fuzz target at once for SECONDS each; fails on any finding.
run_fuzz() {
    local seconds=$1
    rm -f build-fuzz/fuzz/logs/*.summary
    (cd build-fuzz && TRAINER_FUZZ_SECONDS=$seconds ctest --output-on-failure -j"$jobs" \
        --timeout $((seconds + 300)))
    cat build-fuzz/fuzz/logs/*.summary
}

case "${1:-}" in
run)
    # Set-up and build talk on standard error: standard output is the program's.
    install_missing >&2
    build_program >&2
    # The samples and the dictionary are copied into a folder of their own, so
    # no file of the user's is touched; existing copies (with their counters)
    # are kept.
    mkdir -p run
    for f in samples/*.DBT build/DICT.INI; do
        [ -e "run/$(basename "$f")" ] || cp "$f" run/
    done
    cd run
    exec "$here/build/Torvik" "${@:2}"
    ;;
test)
    install_missing
    build
    # The web view needs a real display: each window test starts an X server of
    # its own (Xvfb); this one is the display they fall back to.
    (cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$jobs" --timeout 300)
    # The Qt-free core once more under AddressSanitizer and UBSan.
    cmake -S . -B build-asan -DTRAINER_CORE_ONLY=ON -DTRAINER_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build build-asan -j"$jobs"
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$here/tests/lsan.supp" ctest --output-on-failure -j"$jobs" --timeout 300)
    # A few seconds of every fuzz target.
    build_fuzz
    run_fuzz 5
    ;;
fuzz)
    install_missing
    build_fuzz
    run_fuzz "${2:-600}"
    ;;
crash)
    # The crash trials of the save alone, as many as asked.
    install_missing
    build
    TRAINER_CRASH_TRIALS="${2:-1000}" build/core_tests --gtest_filter='SaveCrash.*'
    ;;
package)
    install_missing
    build
    cmake --build build --target deb
    ls build/torvik_*.deb
    ;;
*)
    echo "usage: $0 run|test|package|fuzz [SECONDS]|crash [TRIALS]" >&2
    exit 2
    ;;
esac
