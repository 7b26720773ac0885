#!/usr/bin/env bash
# Builds Qt's qtbase for 64-bit Windows (MinGW-w64, shared libraries) from
# Debian's own source package, the same Qt version as the host's, and keeps
# it in a cache folder outside the work tree. Prints the install prefix.
#
# The prefix is fixed per Qt version and configure options: Qt's CMake and
# pkg-config files hold absolute paths, so a built Qt cannot move. A folder
# that holds a finished build is used as it is; anything else is built anew.
#
#   TAVROLIN_WINDOWS_CACHE   cache folder (default /var/cache/tavrolin-windows)
#   TAVROLIN_JOBS            parallel jobs (default: every core)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cache="${TAVROLIN_WINDOWS_CACHE:-/var/cache/tavrolin-windows}"
jobs="${TAVROLIN_JOBS:-$(nproc)}"
toolchain="$here/cmake/toolchains/mingw-w64-x86_64.cmake"

log() { echo "build-windows-qt: $*" >&2; }

# The host's Qt is the one whose tools (moc, rcc, uic) the cross build uses;
# the Windows Qt must be the same version.
host_version="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)"
if [ -z "$host_version" ]; then
  log "the host's qt6-base-dev is not installed (scripts/install-deps.sh brings it)"
  exit 1
fi

# Debian removes the tablet library from its source, and DirectWrite 3 is
# tied to Direct2D in this Qt; the rest is what Tavrolin does not use.
configure_options=(
  -release -shared -no-pch
  -nomake examples -nomake tests
  -no-icu -no-opengl -no-dbus
  -no-feature-tabletevent -no-feature-directwrite3 -no-feature-direct2d
  -no-feature-sql -no-feature-network -no-feature-printsupport
  -no-feature-vulkan
)

key="$(printf '%s\n' "$host_version" "${configure_options[@]}" "$(cat "$toolchain")" |
  sha256sum | cut -c1-12)"
upstream="${host_version%%+*}"
prefix="$cache/qt-$upstream-mingw64-$key"

if [ -f "$prefix/.tavrolin-complete" ]; then
  echo "$prefix"
  exit 0
fi

# One build at a time: a second caller waits and then finds it done.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.tavrolin-complete" ]; then
  echo "$prefix"
  exit 0
fi
work="$(mktemp -d "$cache/build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
started=$SECONDS

# Debian's source package of the host's version, fetched with an apt
# configuration of its own (the system's sources turned into deb-src), so
# the system's apt setup is not touched.
log "fetching Debian's qt6-base $host_version source"
mkdir -p "$work/apt/parts" "$work/apt/lists/partial"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed 's/^Types:.*$/Types: deb-src/' "$f" >"$work/apt/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$work/apt/parts/sources.list"
fi
apt_options=(
  -o "Dir::Etc::SourceList=$work/apt/parts/sources.list"
  -o "Dir::Etc::SourceParts=$work/apt/parts"
  -o "Dir::State::Lists=$work/apt/lists"
  -o "APT::Sandbox::User=root"
)
touch "$work/apt/parts/sources.list"
apt-get "${apt_options[@]}" update -qq
(cd "$work" && apt-get "${apt_options[@]}" source -qq "qt6-base=$host_version" >/dev/null)
source_dir="$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
if [ -z "$source_dir" ]; then
  log "the source package did not unpack"
  exit 1
fi

log "configuring ($prefix)"
rm -rf "$prefix"
mkdir -p "$work/build"
(cd "$work/build" && "$source_dir/configure" \
  -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
  "${configure_options[@]}" \
  -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  >"$work/configure.log" 2>&1) || {
  tail -n 60 "$work/configure.log" >&2
  exit 1
}
log "building with $jobs jobs"
(cd "$work/build" && cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1) || {
  grep -m 20 -B 2 -A 10 'error' "$work/build.log" >&2 || tail -n 60 "$work/build.log" >&2
  exit 1
}
(cd "$work/build" && cmake --install . >"$work/install.log" 2>&1) || {
  tail -n 40 "$work/install.log" >&2
  exit 1
}
echo "$host_version" >"$prefix/.tavrolin-complete"
log "done in $((SECONDS - started)) s"
echo "$prefix"
