#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and checks it as a desktop would see it:
# every file in its place, the desktop entry and the metainfo valid, the design file type
# known to shared-mime-info, knotplate-cli drawing a plate and the designer starting.
#   scripts/check-install.sh <build folder>
set -euo pipefail
build=${1:?usage: check-install.sh <build folder>}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

source "$(dirname "$0")/installed-files.sh"
for file in "${installed_files[@]}"; do
  [ -f "$prefix/$file" ] || { echo "check-install: $file is missing" >&2; exit 1; }
done
[ -x "$prefix/bin/knotplate" ] && [ -x "$prefix/bin/knotplate-cli" ]

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null
update-mime-database "$prefix/share/mime"
grep -q '<glob pattern="\*.knotplate"/>' "$prefix/share/mime/application/x-knotplate.xml"
grep -q '^application/x-knotplate$' "$prefix/share/mime/types"

# The completion offers the table's options and the colour names.
completion=$prefix/share/bash-completion/completions/knotplate-cli
bash -n "$completion"
offered=$(bash -c 'source "$1"; COMP_WORDS=(knotplate-cli render --wid); COMP_CWORD=2; _knotplate_cli; echo "${COMPREPLY[*]}";
                   COMP_WORDS=(knotplate-cli render --back-color ye); COMP_CWORD=3; _knotplate_cli; echo "${COMPREPLY[*]}"' \
  sh "$completion")
[ "$offered" = $'--width\nyellow' ] || { echo "check-install: the completion offered: $offered" >&2; exit 1; }
zgrep -q '^\.B \\-\\-width' "$prefix/share/man/man1/knotplate-cli.1.gz"
zgrep -q '^\.B \\-\\-width' "$prefix/share/man/zh_CN/man1/knotplate-cli.1.gz"
# Each program's page in English where man looks first, in Chinese for Chinese locales,
# its headings too.
for program in knotplate-cli knotplate; do
  english=$prefix/share/man/man1/$program.1.gz chinese=$prefix/share/man/zh_CN/man1/$program.1.gz
  ! LC_ALL=C.UTF-8 zgrep -qP '\p{Han}' "$english" || { echo "check-install: Chinese in the English page of $program" >&2; exit 1; }
  zgrep -q '^\.SH DESCRIPTION$' "$english" || { echo "check-install: no DESCRIPTION in the English page of $program" >&2; exit 1; }
  zgrep -q '^\.SH 描述$' "$chinese" || { echo "check-install: the Chinese page of $program is not Chinese" >&2; exit 1; }
done
# --version from both programs, with no display at all.
for program in knotplate knotplate-cli; do
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE LC_ALL=C.UTF-8 "$prefix/bin/$program" --version)
  [[ $version == "$program (KnotPlate) "*"GPL version 3 or later"* ]] || { echo "check-install: $program --version said: $version" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen
"$prefix/bin/knotplate-cli" render -o "$root/plate.png" --width 12 --height 10 --knot-size 5 --text 福 >/dev/null
[ -s "$root/plate.png" ]
# The designer from its installed place: still running after two seconds, not refused.
status=0
HOME=$root XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data timeout 2 "$prefix/bin/knotplate" || status=$?
[ "$status" -eq 124 ] || { echo "check-install: the designer ended with $status" >&2; exit 1; }
echo "check-install: ${#installed_files[@]} files in place, entry and metainfo valid, both programs run"
