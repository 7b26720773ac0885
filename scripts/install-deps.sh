#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Tavrolin,
# when any of them is missing. Run as root (or through sudo).
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev clang-format
  # build: the translations (lupdate, lrelease and their CMake package) and
  # Qt's own translations, compiled into the program
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  # build: the keys sent to other programs and the keys from any program
  # (XTest, the keyboard map) on the X connection Qt opened
  libxcb-xtest0-dev libxkbcommon-dev
  # tests: the list's accessibility test switches Qt's accessibility on
  qt6-base-private-dev
  # run-time look and a usable font on a bare machine; a Japanese font, so
  # the Japanese dialogs are measured with real glyphs
  fonts-dejavu-core fonts-ipafont-gothic qt6-gtk-platformtheme
  # desktop integration (mime types, .desktop database, templates folder)
  shared-mime-info desktop-file-utils xdg-user-dirs xdg-utils
  # tests: a private X server, a window manager, real X events, clipboard
  xvfb xauth jwm xdotool xclip x11-utils
  # tests: a headless Wayland session with XWayland, Qt's Wayland platform,
  # and a tracer of the program's X requests
  weston xwayland qt6-wayland xtrace
  # tests: the accessibility bus and a screen reader's client (AT-SPI)
  at-spi2-core dbus-x11 python3-pyatspi python3-gi
  # tests: fault injection (chattr, setpriv, mount), ACLs kept by a save
  # (setfacl) and the fuzzers
  e2fsprogs util-linux acl clang libclang-rt-14-dev
  # packaging checks
  appstream dpkg-dev file groff-base libglib2.0-bin
  # the performance benchmark's runner
  python3
  # the Windows build: the MinGW-w64 cross compiler (posix threads), Wine
  # for its tests, NSIS for its installer; Qt for Windows is built from
  # Debian's source package (dpkg-dev unpacks it)
  g++-mingw-w64-x86-64-posix wine64 nsis xz-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    exec sudo "$0" "$@"
  fi
  echo "install-deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
