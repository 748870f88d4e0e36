#!/usr/bin/env bash
# The Debian package, as a user gets it: built by cpack from this build folder, unpacked with
# dpkg-deb, and the unpacked pellucor-cli run on the unpacked Example.avi. Also checks that the
# package holds what a desktop and Debian's policy expect.
#   package-test.sh BUILD_DIR
set -euo pipefail
BUILD=$1
WORK=$(mktemp -d /tmp/pellucor-package-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

(cd "$BUILD" && cpack -G DEB -B "$WORK/deb" >"$WORK/cpack.log" 2>&1) || { cat "$WORK/cpack.log"; exit 1; }
deb=$(ls "$WORK"/deb/pellucor_*_amd64.deb)
echo "built $(basename "$deb")"
dpkg-deb -x "$deb" "$WORK/root"
# Debian's own checker: no error and no warning (tools/setup.sh installs it).
if command -v lintian >/dev/null; then
  if ! lintian --tag-display-limit 0 --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1; then
    grep -v "root privileges" "$WORK/lintian.log"
    echo "lintian reports errors or warnings"
    exit 1
  fi
fi
dpkg-deb -f "$deb" Depends | grep -q libavcodec || { echo "Depends names no FFmpeg library"; exit 1; }

for f in usr/bin/pellucor usr/bin/pellucor-cli usr/share/applications/pellucor.desktop \
         usr/share/icons/hicolor/scalable/apps/pellucor.svg usr/share/pellucor/English.lng \
         usr/share/pellucor/German.lng usr/share/pellucor/Example.avi usr/share/man/man1/pellucor.1.gz \
         usr/share/man/man1/pellucor-cli.1.gz usr/share/doc/pellucor/copyright usr/share/doc/pellucor/changelog.gz \
         usr/lib/systemd/system/pellucor-watch.service usr/lib/systemd/system/pellucor-worker.service \
         usr/share/bash-completion/completions/pellucor-cli; do
  [ -e "$WORK/root/$f" ] || { echo "missing in the package: /$f"; exit 1; }
done

export XDG_CONFIG_HOME=$WORK/config HOME=$WORK
"$WORK/root/usr/bin/pellucor-cli" --version | grep -q "FFmpeg" || { echo "--version names no FFmpeg"; exit 1; }
"$WORK/root/usr/bin/pellucor-cli" convert --format mp4 --preset 4 --output "$WORK/out" \
  "$WORK/root/usr/share/pellucor/Example.avi"
[ -s "$WORK/out/Example.mp4" ] || { echo "no output"; exit 1; }
"$WORK/root/usr/bin/pellucor-cli" language | grep -q "$WORK/root/usr/share/pellucor/" ||
  { echo "the language files are not found in the package's data folder"; exit 1; }
echo "the unpacked pellucor-cli converted the unpacked Example.avi"
