#!/bin/sh
# Starts Korvex on a real (virtual) display, finds its window by its caption,
# closes it as the close box does, and checks that the program ended cleanly.
# Usage: smoke.sh KORVEX CLOSE-WINDOW
set -u
korvex=$1
close_window=$2
caption="Korvex V1.003 Build 10102209"

# A home of the test's own, with no desktop folders named: Korvex keeps its
# settings in ~/.config/korvex and writes nothing else into the home folder
# but its state folder, ~/.local/state/korvex.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME XDG_STATE_HOME

"$korvex" &
pid=$!
if ! "$close_window" "$caption" 20; then
    kill "$pid" 2>/dev/null
    exit 1
fi
i=0
while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
if kill -0 "$pid" 2>/dev/null; then
    echo "Korvex did not end after its window was closed"
    kill "$pid"
    exit 1
fi
wait "$pid"
status=$?
echo "Korvex ended with status $status"
if [ ! -f "$home/.config/korvex/korvex.conf" ]; then
    echo "Korvex did not keep its settings in ~/.config/korvex/korvex.conf"
    exit 1
fi
# Caches of the libraries below Korvex (fonts, shaders) are theirs.
elsewhere=$(cd "$home" && find . -mindepth 1 \
    ! -path ./.config ! -path './.config/korvex' ! -path './.config/korvex/*' \
    ! -path ./.local ! -path ./.local/state ! -path './.local/state/korvex' ! -path './.local/state/korvex/*' \
    ! -path ./.cache ! -path './.cache/*')
if [ -n "$elsewhere" ]; then
    echo "Korvex wrote into the home folder outside its settings and state folders:"
    echo "$elsewhere"
    exit 1
fi
exit "$status"
