# The files an install puts below its prefix (cmake --install, and the Debian package below
# /usr); sourced by check-install.sh and check-package.sh, so the two lists cannot drift.
id=org.example.KnotPlate
installed_files=(
  bin/knotplate bin/knotplate-cli share/knotplate/Help.txt share/knotplate/Help.en.txt
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml
  share/icons/hicolor/scalable/apps/$id.svg
  share/man/man1/knotplate-cli.1.gz share/man/zh_CN/man1/knotplate-cli.1.gz
  share/man/man1/knotplate.1.gz share/man/zh_CN/man1/knotplate.1.gz
  share/bash-completion/completions/knotplate-cli
  share/doc/knotplate/copyright share/doc/knotplate/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
  installed_files+=(share/icons/hicolor/${size}x${size}/apps/$id.png)
done
