#!/bin/sh
# Fails when a folder of the program includes a header from a folder it may
# not depend on. Dependencies point one way:
#   ui -> editors, serial -> app -> db, codepage, io, res, text;  ui, tools -> scantable -> db;
#   ui, app, editors, tools -> text -> db, codepage;  tools -> db, codepage, io;  codepage's renaming library -> db;
# db, io, res and the charset conversions stand on nothing of the project but
# themselves. samples (the image builder and the demo images made with it)
# stands on db and codepage: tests, benchmarks and fuzz seeds use it, never
# the other way.
# Usage: check-includes.sh SOURCE_DIR
set -eu
cd "$1"

# folder: the project folders its files may include from (besides its own)
rules="db:
codepage:db
io:
res:
scantable:db
text:db codepage
app:db codepage io res text
editors:app db codepage io res text
serial:app db codepage io res
tools:db codepage io scantable text
ui:editors serial app db codepage io res scantable text
samples:db codepage"

status=0
echo "$rules" | while IFS=: read -r folder allowed; do
    for header in $(grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z0-9_]+/' "$folder" \
        --include='*.h' --include='*.cpp' --include='*.in' | sed -E 's/.*"//; s#/$##' | sort -u); do
        case " $folder $allowed " in
        *" $header "*) ;;
        *)
            grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"$header/" "$folder" \
                --include='*.h' --include='*.cpp' --include='*.in' | sed "s#^#$folder may not include $header/: #" >&2
            exit 1
            ;;
        esac
    done
done || status=1
# Inside ui/ the rooms of the window stand one above the other: the shell
# (the window, its menus and keys) over the commands on the whole list and
# the comparison, each of which works on the list, which stands on the
# window's widgets that know nothing of the image.
# room: the rooms of ui/ its files may include from (besides its own)
rooms="shell:bulk compare list widgets
bulk:list widgets
compare:list widgets
list:widgets
widgets:"
echo "$rooms" | while IFS=: read -r room allowed; do
    for header in $(grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"ui/[A-Za-z0-9_]+/' "ui/$room" \
        --include='*.h' --include='*.cpp' | sed -E 's/.*"ui\///; s#/$##' | sort -u); do
        case " $room $allowed " in
        *" $header "*) ;;
        *)
            grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"ui/$header/" "ui/$room" \
                --include='*.h' --include='*.cpp' | sed "s#^#ui/$room may not include ui/$header/: #" >&2
            exit 1
            ;;
        esac
    done
done || status=1
# Every folder of ui/ is a room the rules above know.
for dir in ui/*/; do
    room=$(basename "$dir")
    if ! echo "$rooms" | grep -q "^$room:"; then
        echo "ui/$room is no room of the window: give it its place among the rooms" >&2
        status=1
    fi
done
# The renaming library beside the charset conversions reads records from db/;
# the conversions themselves (korvex_codepage) must not.
outside=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z0-9_]+/' \
    codepage/NameCharset.* codepage/CharsetDetection.* codepage/Utf16Text.h | grep -v '"codepage/' || true)
if [ -n "$outside" ]; then
    echo "$outside" | sed 's#^#the charset conversions may include only codepage/: #' >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "every include points down the layers"
exit "$status"
