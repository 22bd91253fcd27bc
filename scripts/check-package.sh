#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it without installing it: lintian
# finds no error, it holds the expected files and no stray ones, its Depends name what the
# program needs at run time, its changelog names its version, and knotplate-cli unpacked from
# it draws the same plate as the built one. Everything happens in a temporary folder.
#   scripts/check-package.sh <build folder>
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh <build folder>}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every tool's temporary files go there too: lintian leaves one behind in /tmp.
export TMPDIR=$work
fail() { echo "check-package: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages: ${debs[*]##*/}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "${deb##*/}" = "knotplate_${version}_$(dpkg --print-architecture).deb" ] || fail "named ${deb##*/}"

status=0
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
if [ "$status" -ne 0 ] || grep -q '^E:' "$work/lintian.log"; then
  fail "lintian found errors (status $status)"
fi

# What an install puts below /usr, and nothing else.
source "$(dirname "$0")/installed-files.sh"
printf './usr/%s\n' "${installed_files[@]}" | sort >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/packed"
missing=$(comm -23 "$work/expected" "$work/packed")
[ -z "$missing" ] || fail "the package lacks"$'\n'"$missing"
# More may come only in the program's data folder (help in more languages, say).
stray=$(comm -13 "$work/expected" "$work/packed" | grep -v '^\./usr/share/knotplate/[^/]*$' || true)
[ -z "$stray" ] || fail "the package holds files no one expects"$'\n'"$stray"

depends=$(dpkg-deb -f "$deb" Depends)
# The first ones no link shows; libqt6widgets6 shows that dpkg-shlibdeps ran.
for package in fonts-wqy-zenhei fonts-arphic-uming qt6-image-formats-plugins libqt6widgets6; do
  [[ ", $depends," =~ ,\ $package[\ ,] ]] || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$work/root"
changelog_version=$(zcat "$work/root/usr/share/doc/knotplate/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's last entry is $changelog_version, the package $version: add an entry to data/debian/changelog"

export QT_QPA_PLATFORM=offscreen HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$work/runtime"
plate=(render --width 12 --height 10 --knot-size 5 --back-color navy --text 福)
"$work/root/usr/bin/knotplate-cli" "${plate[@]}" -o "$work/packed.png" >/dev/null
"$build/src/knotplate-cli" "${plate[@]}" -o "$work/built.png" >/dev/null
[ "$(head -c 8 "$work/packed.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "the packed knotplate-cli wrote no PNG"
cmp -s "$work/packed.png" "$work/built.png" || fail "the packed and the built knotplate-cli draw different plates"
echo "check-package: ${deb##*/}, lintian without errors, ${#installed_files[@]} files, Depends and changelog right, knotplate-cli runs"
