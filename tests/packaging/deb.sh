#!/usr/bin/env bash
# Builds the Debian package with CPack in a temporary folder and checks its
# control data (name, version, the Qt 6 run-time dependencies, no maintainer
# scripts) and its contents (exactly the installed files, bin/tavrolin a
# relative link to lib/tavrolin/tavrolin), and that the stripped program file
# still carries its version information.
#
# usage: deb.sh <cpack> <build dir> <print_version helper>
set -euo pipefail

cpack=$1
build=$2
print_version=$3
# The project's version (CTest sets it from the top CMakeLists.txt); the
# About box shows its major.minor.
version=${TAVROLIN_VERSION:?TAVROLIN_VERSION is not set: run this through ctest}
short_version=$(cut -d. -f1-2 <<<"$version")

source "$(dirname "$0")/../support/scratch.sh"

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "tavrolin_${version}_$arch.deb" ] || fail "package file is named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavrolin ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Maintainer)" == Morvane\ \<*@example.org\> ]] || fail "Maintainer is '$(field Maintainer)'"
depends=$(field Depends)
depnames=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for dep in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins shared-mime-info libc6 libstdc++6; do
  grep -Fqx "$dep" <<<"$depnames" || fail "Depends lacks $dep: $depends"
done

controls=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$controls" = "control md5sums " ] || fail "unexpected control members (maintainer scripts?): $controls"

# Regular files and links, without the folders.
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }' | sort)
expected=$(sort <<'LIST'
./usr/bin/tavrolin -> ../lib/tavrolin/tavrolin
./usr/lib/tavrolin/tavrolin
./usr/lib/tavrolin/tavrolin.htm
./usr/lib/tavrolin/tavrolin.de.htm
./usr/lib/tavrolin/tavrolin.ja.htm
./usr/share/applications/tavrolin.desktop
./usr/share/doc/tavrolin/copyright
./usr/share/icons/hicolor/16x16/apps/tavrolin.png
./usr/share/icons/hicolor/22x22/apps/tavrolin.png
./usr/share/icons/hicolor/24x24/apps/tavrolin.png
./usr/share/icons/hicolor/32x32/apps/tavrolin.png
./usr/share/icons/hicolor/48x48/apps/tavrolin.png
./usr/share/icons/hicolor/64x64/apps/tavrolin.png
./usr/share/icons/hicolor/128x128/apps/tavrolin.png
./usr/share/icons/hicolor/256x256/apps/tavrolin.png
./usr/share/icons/hicolor/scalable/apps/tavrolin.svg
./usr/share/man/man1/tavrolin.1.gz
./usr/share/metainfo/example.morvane.Tavrolin.metainfo.xml
./usr/share/mime/packages/tavrolin.xml
LIST
)
[ "$contents" = "$expected" ] || fail "the package's files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$contents"))"

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/lib/tavrolin/tavrolin
[ -x "$program" ] || fail "the packaged program file is not executable"
about=$("$print_version" "$program") || fail "the packaged (stripped) program file lost its version information"
[ "$about" = "Version $short_version" ] || fail "the packaged program file's About version is '$about'"

echo "Debian package: OK"
echo "Depends: $depends"
