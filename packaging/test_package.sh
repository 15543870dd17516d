#!/usr/bin/env bash
# Builds the Debian package from a built tree into a scratch folder and
# checks it: its file list, the dependencies apt must pull in, and that the
# desktop entry, the AppStream metainfo and the MIME type are accepted by
# their validators.
#   test_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
shopt -s nullglob
debs=("$work"/out/lumaxis_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack wrote ${#debs[@]} lumaxis_*.deb files, not one"
deb=${debs[0]}
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | sort >"$work/contents"
echo "contents:"; sed 's/^/  /' "$work/contents"
for path in /usr/bin/lumaxis /usr/bin/lumaxis-vcard \
  /usr/share/applications/org.lumaxis.Lumaxis.desktop \
  /usr/share/metainfo/org.lumaxis.Lumaxis.metainfo.xml \
  /usr/share/mime/packages/lumaxis.xml \
  /usr/share/icons/hicolor/scalable/apps/lumaxis.svg \
  /usr/share/man/man1/lumaxis.1.gz /usr/share/man/man1/lumaxis-vcard.1.gz; do
  grep -qx "$path" "$work/contents" || fail "$path is not in the package"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/lumaxis.png" "$work/contents" ||
    fail "the ${size}x${size} icon is not in the package"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libjpeg62-turbo qt6-qpa-plugins fonts-wqy-zenhei; do
  grep -q "\b$dep\b" <<<"$depends" || fail "Depends does not name $dep"
done

dpkg-deb -x "$deb" "$work/root"
share="$work/root/usr/share"
desktop-file-validate "$share/applications/org.lumaxis.Lumaxis.desktop" ||
  fail "desktop-file-validate refused the desktop entry"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.lumaxis.Lumaxis.metainfo.xml" ||
  fail "appstreamcli refused the metainfo"
grep -q '<glob pattern="\*.sgn"/>' "$share/mime/packages/lumaxis.xml" || fail "no .sgn glob"
grep -q 'MimeType=application/x-lumaxis-project;' "$share/applications/org.lumaxis.Lumaxis.desktop" ||
  fail "the desktop entry does not open .sgn files"
for page in lumaxis lumaxis-vcard; do
  zcat "$share/man/man1/$page.1.gz" | grep -q '^\.TH' || fail "$page.1.gz is no manual page"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/lumaxis.svg" || fail "the SVG icon is empty"
# The packaged program runs.
"$work/root/usr/bin/lumaxis" --version | grep -q '^lumaxis ' || fail "lumaxis does not run"
echo "package ok"
