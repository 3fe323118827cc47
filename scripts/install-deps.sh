#!/usr/bin/env bash
# Installs the Debian packages the program, its build and its tests need.
# Skips everything when they are all there already.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # Ninja schedules the whole tree at once; lld links in a fraction of the time
  ninja-build lld
  qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev
  # the web view of the novel search
  qt6-webengine-dev
  # what the tray code watches the X11 system tray with
  libxcb1-dev libxcb-xfixes0-dev
  # speech and sound
  libespeak-ng-dev espeak-ng-data espeak-ng libpulse-dev libsndfile1-dev libsonic-dev
  # the Mandarin polyphone model's matrices
  libeigen3-dev
  # speech rendered to Opus is brought to a sample rate Opus takes
  libsamplerate0-dev
  # the ID3v2 tag of speech rendered to MP3, in UTF-16 (LAME writes only Latin-1)
  libtag1-dev
  # fuzzing the skin blocks: clang and its libFuzzer and sanitizer runtimes, which
  # libclang-rt-dev brings for the version the clang package stands for
  clang libclang-rt-dev
  # the encoding of imported text files
  libuchardet-dev
  # books imported from EPUB, DOCX, ODT and zipped FB2 files are ZIP archives
  libzip-dev
  # PDF books (Poppler's Qt binding) and MOBI/AZW3 books
  libpoppler-qt6-dev libmobi-dev
  # the PDF tests lock a PDF with a password
  qpdf
  # fonts for the Chinese captions
  fonts-noto-cjk
  # a display and a sound server where there is none, and what drives and measures them
  xvfb xauth xdotool x11-utils imagemagick pulseaudio pulseaudio-utils sox libsox-fmt-all
  # a system tray on that display
  trayer
  # the desktop's media controls as a person's keys and panels reach them
  playerctl
  # checking the menu entry an install adds
  desktop-file-utils
  # Qt's own dialogs in Chinese
  qt6-translations-l10n
  # a session bus with the accessibility bus, and what reaches the program through it as a screen reader does
  dbus-daemon dbus-session-bus-common dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
  # a file manager's drag, as GTK makes it
  gir1.2-gtk-3.0
  # a window manager on that display, and a real screen reader with the speech service it talks to
  openbox orca speech-dispatcher speech-dispatcher-espeak-ng
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
