#!/usr/bin/env bash
# Brings translations/*.ts up to date with the texts in src/: new texts appear unfinished
# for a translator (Qt Linguist, or by hand), texts gone from the code are dropped.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
"$lupdate" -locations none -no-obsolete -source-language zh_CN -target-language en_US \
  "$here/src" -ts "$here/translations/knotplate_en.ts"
