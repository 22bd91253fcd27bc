#!/usr/bin/env bash
# Installs every Debian package KnotPlate needs to build, test and run.
# Idempotent: packages already present are left alone. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-l10n-tools qt6-tools-dev  # lupdate and lrelease, and their CMake commands: the English translation
  libjpeg62-turbo-dev
  libtiff-dev  # reading TIFF pictures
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
  locales  # the tests run the programs under a Chinese locale too
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# The Chinese locale the tests run the programs under, made once.
has_chinese_locale() { locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; }

if [ ${#missing[@]} -eq 0 ] && has_chinese_locale; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  wanted=("${missing[@]}")
  has_chinese_locale || wanted+=("the zh_CN.UTF-8 locale")
  echo "setup: these are missing and neither root nor sudo is available: ${wanted[*]}" >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! has_chinese_locale; then
  # Listed in locale.gen, so that Debian's own locale-gen keeps it.
  echo "setup: making the zh_CN.UTF-8 locale"
  "${sudo_cmd[@]}" sed -i 's/^# *\(zh_CN\.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
  grep -qx 'zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen
fi
