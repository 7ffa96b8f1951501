#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a player's package would, and plays a level with the
# installed program from somewhere else: it must find its installed assets, and the launcher, icon
# and AppStream record must be where desktops look. What is installed is stripped, while the build
# tree keeps its debug information. Then makes the Debian package, reads its list and, when lintian
# is there, has it checked: an error fails the test.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Debug information or a symbol table: what a stripped program has none of. (The section list is
# read whole first: grep -q leaving a pipe early would fail it under pipefail.)
has_symbols() {
  local sections
  sections=$(readelf -S --wide "$1") || fail "readelf cannot read $1"
  grep -qE ' \.(debug_info|symtab) ' <<<"$sections"
}

cmake --install "$build" --strip --prefix "$tmp/prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
p=$tmp/prefix
for f in bin/curbline share/curbline/scenes/FreeWorldScene.json share/curbline/scenes/MainMenuScene.json \
         share/applications/com.curbline.game.desktop share/icons/hicolor/256x256/apps/com.curbline.game.png \
         share/metainfo/com.curbline.game.metainfo.xml share/doc/curbline/copyright \
         share/doc/curbline/changelog.gz share/man/man6/curbline.6.gz; do
  [ -e "$p/$f" ] || fail "$f is not installed"
done
desktop-file-validate "$p/share/applications/com.curbline.game.desktop" || fail "the launcher does not validate"
! has_symbols "$p/bin/curbline" || fail "the installed program is not stripped"
has_symbols "$build/curbline" || fail "the build tree's program has no debug information"
# The manual page is made from --help: every option the program knows is in it.
"$p/bin/curbline" --help | grep -oE '^  --[a-z-]+' >"$tmp/options.txt"
[ "$(wc -l <"$tmp/options.txt")" -ge 5 ] || fail "--help lists no options"
zcat "$p/share/man/man6/curbline.6.gz" >"$tmp/curbline.6"
while read -r o; do
  grep -qF -- "${o//-/\\-}" "$tmp/curbline.6" || fail "the manual page lacks $o"
done <"$tmp/options.txt"

# A parking level, headless, run from an unrelated folder.
cd "$tmp"
"$p/bin/curbline" --headless --scene FreeWorldScene --pref ModeSelection=0 --data-dir "$tmp/data" \
  --drive "$p/share/curbline/tracks/parking-0.json" --summary >"$tmp/summary.json" 2>"$tmp/stderr.log" ||
  { cat "$tmp/stderr.log"; fail "the installed program did not finish the level"; }
grep -qx "info: assets: $p/share/curbline\|assets: $p/share/curbline" "$tmp/stderr.log" || { cat "$tmp/stderr.log"; fail "it did not use the installed assets"; }
grep -q '"LevelCompletePanel"' "$tmp/summary.json" || { cat "$tmp/summary.json"; fail "the level was not completed"; }

# The Debian package: the same files under /usr, the program in /usr/games as Debian keeps games.
if command -v dpkg-deb >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$tmp/package" >"$tmp/cpack.log") || { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
  deb=$(ls "$tmp"/package/*.deb)
  dpkg-deb -c "$deb" >"$tmp/contents.txt"
  for f in ./usr/games/curbline ./usr/share/curbline/scenes/FreeWorldScene.json \
           ./usr/share/applications/com.curbline.game.desktop ./usr/share/doc/curbline/copyright \
           ./usr/share/doc/curbline/changelog.gz ./usr/share/man/man6/curbline.6.gz; do
    grep -q " $f\$" "$tmp/contents.txt" || fail "$f is not in the package"
  done
  dpkg-deb -f "$deb" Depends | grep -q "fonts-dejavu-core" || fail "the package does not depend on its fonts"
  dpkg-deb -x "$deb" "$tmp/unpacked"
  ! has_symbols "$tmp/unpacked/usr/games/curbline" || fail "the packaged program is not stripped"
  if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; fail "lintian reports errors"; }
    cat "$tmp/lintian.log"
  fi
fi
echo "install: 1 passed, 0 failed"
