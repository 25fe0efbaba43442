#!/usr/bin/env bash
# Checks the Debian package as a learner gets it: packs it when its inputs have
# changed, runs lintian, unpacks it into a fresh root, validates the menu entry
# and the AppStream metadata, reads the man pages in English and Bulgarian, and starts the unpacked launcher under Xvfb with a
# fresh XDG_DATA_HOME: the main window must come up on the samples and
# the learner's folder must get its copies, never replacing a file.
#   check_package.sh BUILD_DIR DEB_FILE
set -euo pipefail
build=$1
deb=$2

# A virtual X server of its own, so that the windows of tests running at the
# same time never take the keyboard focus from the program started here.
if [ -z "${PACKAGE_CHECK_DISPLAY:-}" ]; then
    exec env PACKAGE_CHECK_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

cmake --build "$build" --target deb >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

echo "== lintian"
# Errors, warnings and pedantic tags fail the check; the overrides the package
# ships are the only exceptions. Informational tags (shown with -I) do not.
rc=0
report=$(lintian --pedantic --fail-on error,warning,pedantic "$deb" 2>&1) || rc=$?
grep -v 'running with root privileges' <<<"$report" || true
[ "$rc" -eq 0 ] || fail "lintian reports tags"

root=$work/root
# The AppStream component id; the menu entry, the metadata and the icon bear it.
app_id=org.torvik.torvik
dpkg-deb -x "$deb" "$root"
for path in usr/bin/torvik usr/lib/torvik/Torvik usr/lib/torvik/libtrainer_webview.so \
    usr/lib/torvik/libtrainer_statistics.so usr/lib/torvik/readme.htm usr/lib/torvik/help.htm \
    usr/share/torvik/words.DBT usr/share/torvik/sentences.DBT usr/share/torvik/DICT.INI \
    usr/share/applications/$app_id.desktop usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    usr/share/metainfo/$app_id.metainfo.xml usr/share/man/man1/torvik.1.gz \
    usr/share/man/bg/man1/torvik.1.gz usr/share/doc/torvik/copyright; do
    [ -f "$root/$path" ] || fail "the package lacks /$path"
done

echo "== desktop-file-validate"
report=$(desktop-file-validate "$root/usr/share/applications/$app_id.desktop" 2>&1) ||
    fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
echo "== appstreamcli validate --pedantic"
report=$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
    fail "appstreamcli: $report"
# A passing validation that still gives hints is not clean either.
grep -q '^[EWIP]:' <<<"$report" && fail "appstreamcli: $report"
echo "$report"
# The menu entry, its icon and the metadata name each other by the id.
grep -qx "Icon=$app_id" "$root/usr/share/applications/$app_id.desktop" || fail "the menu entry's icon is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metadata does not launch $app_id.desktop"

echo "== man pages"
# As man -L finds them in the package's tree (MANPATH, where -M would skip the
# language folders): the name line in each language, rendered without a warning.
# The tools write Cyrillic only in a UTF-8 locale; C.UTF-8 is always there.
for lang in en bg; do
    page=$(LC_ALL=C.UTF-8 MANPATH=$root/usr/share/man MANWIDTH=80 man --warnings -E UTF-8 -L "$lang" torvik 2>"$work/man.err") ||
        fail "man -L $lang torvik failed"
    [ ! -s "$work/man.err" ] || fail "man -L $lang torvik warns: $(cat "$work/man.err")"
    case $lang in
    en) grep -A1 -x NAME <<<"$page" | grep -q 'torvik - trainer of English words' ;;
    bg) grep -A1 -x ИМЕ <<<"$page" | grep -q 'torvik - тренажор по английски думи' ;;
    esac || fail "man -L $lang torvik does not show the page in its language"
done
LC_ALL=C.UTF-8 lexgrog "$root/usr/share/man/bg/man1/torvik.1.gz" | grep -q 'тренажор' || fail "lexgrog finds no name line in the Bulgarian page"

# The X window of a given title, once it is mapped; empty after the timeout.
window_titled() {
    local title=$1 id
    for _ in $(seq 100); do
        id=$({ xwininfo -root -tree 2>/dev/null || true; } | awk -v t="\"$title\":" '$2 == t && $0 ~ /\(\"Torvik\" \"Torvik\"\)/ { print $1; exit }')
        if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return
        fi
        sleep 0.1
    done
}

# Starts the unpacked launcher with the given arguments, waits for the main
# window on the sample base and ends the program.
start_launcher() {
    "$root/usr/bin/torvik" "$@" >"$work/launcher.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    local id
    # Start-up tells the direction of the questions in a message box first.
    id=$(window_titled Torvik)
    [ -n "$id" ] || { cat "$work/launcher.log" >&2; fail "no message box at start-up"; }
    xdotool windowfocus --sync "$id" key Return
    id=$(window_titled words.DBT)
    [ -n "$id" ] || { cat "$work/launcher.log" >&2; fail "no main window on words.DBT"; }
    # The menu entry's StartupWMClass names the window's class.
    xprop -id "$id" WM_CLASS | grep -q '"Torvik", "Torvik"' || fail "the window's class is not Torvik"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

same() { cmp -s "$1" "$2" || fail "$2 differs from $1"; }

echo "== launcher"
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
shipped=$root/usr/share/torvik
own=$XDG_DATA_HOME/torvik

# First start: the folder is created with copies of the samples and the dictionary.
start_launcher
for f in words.DBT sentences.DBT DICT.INI; do same "$shipped/$f" "$own/$f"; done

# Later starts keep what is there, in any letter case, and bring back what is missing.
printf 'WORDS\tmy own\r\n' >"$own/words.DBT"
mv "$own/DICT.INI" "$own/dict.ini"
rm "$own/sentences.DBT"
start_launcher
[ "$(cat "$own/words.DBT")" = $'WORDS\tmy own\r' ] || fail "the learner's words.DBT was replaced"
[ ! -e "$own/DICT.INI" ] || fail "DICT.INI was copied beside the learner's dict.ini"
same "$shipped/sentences.DBT" "$own/sentences.DBT"

# A relative XDG_DATA_HOME is ignored.
XDG_DATA_HOME=relative start_launcher
same "$shipped/words.DBT" "$HOME/.local/share/torvik/words.DBT"

# A folder given as the one argument, with a blank in its name.
start_launcher "$work/my folder"
for f in words.DBT sentences.DBT DICT.INI; do same "$shipped/$f" "$work/my folder/$f"; done

# Options go to the program, in the caller's folder, without a window or a folder of its own.
mkdir "$work/cli"
(cd "$work/cli" && XDG_DATA_HOME=$work/cli-data "$root/usr/bin/torvik" --export "$shipped/words.DBT" words.tsv) ||
    fail "torvik --export failed"
[ -s "$work/cli/words.tsv" ] || fail "torvik --export wrote nothing"
[ ! -e "$work/cli-data" ] || fail "torvik --export made a folder of its own"
"$root/usr/bin/torvik" --help | grep -q -- --import || fail "torvik --help does not list the program's options"

echo "package check passed: $(basename "$deb"), $(stat -c %s "$deb") bytes"
