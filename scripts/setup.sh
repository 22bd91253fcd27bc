#!/usr/bin/env bash
# Installs every Debian package KnotPlate needs to build, test and run.
# Idempotent: packages already present are left alone. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-l10n-tools qt6-tools-dev  # lupdate and lrelease, and their CMake commands: the English translation
  libjpeg62-turbo-dev
  libzip-dev  # design files: the zip container
  libfontconfig-dev  # font family names in the user's language
  qt6-image-formats-plugins  # reading WebP and TIFF pictures
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-zenhei fonts-arphic-uming fonts-dejavu-core
  fcitx5-frontend-qt6 qt6-translations-l10n
  xvfb xauth imagemagick xdotool  # looking at the designer: a virtual screen, screenshots, driving it
  desktop-file-utils appstream shared-mime-info  # checking the installed desktop entry, metainfo and file type
  dpkg-dev lintian  # building the Debian package (dpkg-shlibdeps) and checking it
  clang libclang-rt-dev llvm  # the fuzz targets: libFuzzer and the sanitizers' runtimes, llvm-symbolizer for their reports
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
