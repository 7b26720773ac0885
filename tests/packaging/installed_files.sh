#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what was installed:
# the layout (program file with its help page in lib/tavrolin, bin/tavrolin a
# relative link to it), the desktop entry, the AppStream metainfo and the man
# page with their validators, that the entry, the file type and the metainfo
# use one set of names, and that once the system caches are built (as the
# Debian triggers build them) a *.tvl file has its type and opens with
# Tavrolin.
#
# usage: installed_files.sh <cmake> <build dir>
set -euo pipefail

cmake=$1
build=$2

source "$(dirname "$0")/../support/scratch.sh"
prefix=$work/prefix
share=$prefix/share

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  fail "cmake --install into a temporary prefix failed"
fi

# --- layout ---
desktop=$share/applications/tavrolin.desktop
mimexml=$share/mime/packages/tavrolin.xml
metainfo=$share/metainfo/example.morvane.Tavrolin.metainfo.xml
# The icon at every size the launchers ask for, and its scalable design.
icon_sizes="16 22 24 32 48 64 128 256"
icons=()
for size in $icon_sizes; do
  icons+=("$share/icons/hicolor/${size}x${size}/apps/tavrolin.png")
done
svg=$share/icons/hicolor/scalable/apps/tavrolin.svg
for f in "$desktop" "$mimexml" "$metainfo" "${icons[@]}" "$svg" "$share/doc/tavrolin/copyright"; do
  [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
man=$share/man/man1/tavrolin.1.gz
[ -f "$man" ] || man=$share/man/man1/tavrolin.1
[ -f "$man" ] || fail "not installed: share/man/man1/tavrolin.1(.gz)"

program=$prefix/lib/tavrolin/tavrolin
[ -f "$program" ] && [ ! -L "$program" ] && [ -x "$program" ] \
  || fail "lib/tavrolin/tavrolin is not an executable file"
[ -f "$prefix/lib/tavrolin/tavrolin.htm" ] || fail "no help page lib/tavrolin/tavrolin.htm beside the program"
[ -L "$prefix/bin/tavrolin" ] || fail "bin/tavrolin is not a symbolic link"
target=$(readlink "$prefix/bin/tavrolin")
[ "$target" = ../lib/tavrolin/tavrolin ] || fail "bin/tavrolin points to '$target', not ../lib/tavrolin/tavrolin"
[ "$(realpath "$prefix/bin/tavrolin")" = "$(realpath "$program")" ] || fail "bin/tavrolin does not resolve to the program file"

# Nothing else is installed (no stray files in bin, no second copy).
installed=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)
expected="bin/tavrolin
lib/tavrolin/tavrolin
lib/tavrolin/tavrolin.de.htm
lib/tavrolin/tavrolin.htm
lib/tavrolin/tavrolin.ja.htm
share/applications/tavrolin.desktop
share/doc/tavrolin/copyright
$(for size in $icon_sizes; do echo "share/icons/hicolor/${size}x${size}/apps/tavrolin.png"; done)
share/icons/hicolor/scalable/apps/tavrolin.svg
${man#"$prefix"/}
share/metainfo/example.morvane.Tavrolin.metainfo.xml
share/mime/packages/tavrolin.xml"
expected=$(sort <<<"$expected")
[ "$installed" = "$expected" ] || fail "the installed files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$installed"))"

# --- validators ---
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"

out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli validate: $out"

manlog=$work/man.log
case $man in
  *.gz) gzip -dc "$man" ;;
  *) cat "$man" ;;
esac | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>"$manlog" || fail "groff failed on the man page: $(cat "$manlog")"
[ ! -s "$manlog" ] || fail "groff warns about the man page: $(cat "$manlog")"
if command -v lexgrog >/dev/null; then
  lexgrog "$man" >/dev/null || fail "the man page's NAME section cannot be parsed (lexgrog)"
fi

# Each size's icon is a PNG of that size, as rendered from the design that
# is installed beside them.
for size in $icon_sizes; do
  icon=$share/icons/hicolor/${size}x${size}/apps/tavrolin.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," \
    || fail "the ${size}x${size} icon is not a $size x $size PNG: $(file -b "$icon")"
done
file -b "$svg" | grep -q '^SVG Scalable Vector Graphics image' || fail "the scalable icon is not an SVG: $(file -b "$svg")"
source_icons=$(dirname "$0")/../../resources/icons
cmp -s "$svg" "$source_icons/tavrolin.svg" || fail "the scalable icon is not the design resources/icons/tavrolin.svg"
out=$(python3 "$(dirname "$0")/../../scripts/render-icons.py" --check 2>&1) || fail "$out"
for size in $icon_sizes; do
  rendering=$source_icons/tavrolin-$size.png
  [ "$size" != 32 ] || rendering=$source_icons/tavrolin.png
  cmp -s "$share/icons/hicolor/${size}x${size}/apps/tavrolin.png" "$rendering" \
    || fail "the ${size}x${size} icon is not the design's rendering ${rendering#"$source_icons"/}"
done

# --- one set of names ---
# A key of the main group (the actions' groups have keys of the same names).
entry() { sed -n "/^\\[Desktop Entry\\]/,/^\\[/ s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = "tavrolin %f" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = tavrolin ] || fail "Icon is '$(entry Icon)'"
[ "$(entry MimeType)" = "application/x-tavrolin;" ] || fail "MimeType is '$(entry MimeType)'"
grep -q '<mime-type type="application/x-tavrolin">' "$mimexml" || fail "the MIME package does not define application/x-tavrolin"
grep -q '<launchable type="desktop-id">tavrolin.desktop</launchable>' "$metainfo" || fail "the metainfo does not launch tavrolin.desktop"
grep -q '<mediatype>application/x-tavrolin</mediatype>' "$metainfo" || fail "the metainfo does not provide application/x-tavrolin"

# --- the caches the Debian triggers build, and what a file manager sees ---
# A clean user who has only the installed files.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
export XDG_DATA_DIRS=$share:/usr/share
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
update-mime-database "$share/mime" >"$work/umd.log" 2>&1 || fail "update-mime-database: $(cat "$work/umd.log")"
[ ! -s "$work/umd.log" ] || fail "update-mime-database complains: $(cat "$work/umd.log")"
grep -qx '50:application/x-tavrolin:\*\.tvl' "$share/mime/globs2" || fail "no glob *.tvl for application/x-tavrolin in globs2"
grep -qx 'application/x-tavrolin text/plain' "$share/mime/subclasses" || fail "application/x-tavrolin is not a kind of text/plain"
update-desktop-database "$share/applications" || fail "update-desktop-database failed"
grep -qx 'application/x-tavrolin=tavrolin.desktop;' "$share/applications/mimeinfo.cache" \
  || fail "mimeinfo.cache does not offer tavrolin.desktop for application/x-tavrolin"

if command -v gio >/dev/null; then
  printf 'one\r\n' >"$work/sample.tvl"
  type=$(gio info -a standard::content-type "$work/sample.tvl" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = application/x-tavrolin ] || fail "gio sees a .tvl file as '$type'"
  # GIO ignores entries whose program is not on PATH.
  apps=$(PATH=$prefix/bin:$PATH gio mime application/x-tavrolin)
  grep -q 'tavrolin\.desktop' <<<"$apps" || fail "gio offers no tavrolin.desktop for .tvl files: $apps"
fi

echo "installed files: OK"
