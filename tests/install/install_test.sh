#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a player's package would, and plays a level with the
# installed program from somewhere else: it must find its installed assets, and the launcher, icon
# and AppStream record must be where desktops look. Then makes the Debian package and reads its list.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
p=$tmp/prefix
for f in bin/curbline share/curbline/scenes/FreeWorldScene.json share/curbline/scenes/MainMenuScene.json \
         share/applications/com.curbline.game.desktop share/icons/hicolor/256x256/apps/com.curbline.game.png \
         share/metainfo/com.curbline.game.metainfo.xml; do
  [ -e "$p/$f" ] || fail "$f is not installed"
done
desktop-file-validate "$p/share/applications/com.curbline.game.desktop" || fail "the launcher does not validate"

# A parking level, headless, run from an unrelated folder.
cd "$tmp"
"$p/bin/curbline" --headless --scene FreeWorldScene --pref ModeSelection=0 --data-dir "$tmp/data" \
  --drive "$p/share/curbline/tracks/parking-0.json" --summary >"$tmp/summary.json" 2>"$tmp/stderr.log" ||
  { cat "$tmp/stderr.log"; fail "the installed program did not finish the level"; }
grep -qx "info: assets: $p/share/curbline\|assets: $p/share/curbline" "$tmp/stderr.log" || { cat "$tmp/stderr.log"; fail "it did not use the installed assets"; }
grep -q '"LevelCompletePanel"' "$tmp/summary.json" || { cat "$tmp/summary.json"; fail "the level was not completed"; }

# The Debian package: the same files under /usr.
if command -v dpkg-deb >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.log") || { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
  deb=$(ls "$tmp"/package/*.deb)
  dpkg-deb -c "$deb" >"$tmp/contents.txt"
  for f in ./usr/bin/curbline ./usr/share/curbline/scenes/FreeWorldScene.json \
           ./usr/share/applications/com.curbline.game.desktop; do
    grep -q " $f\$" "$tmp/contents.txt" || fail "$f is not in the package"
  done
  dpkg-deb -f "$deb" Depends | grep -q "fonts-dejavu-core" || fail "the package does not depend on its fonts"
fi
echo "install: 1 passed, 0 failed"
