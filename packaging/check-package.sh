#!/usr/bin/env bash
# Checks the Debian package the way a player's machine meets it, unpacked into a scratch root.
#
#   check-package.sh plays     BUILD VERSION   the installed program runs from there, wherever it lies
#   check-package.sh validates BUILD VERSION   its menu entry, AppStream data, icons, manual page,
#                                              dependencies, and Debian's own check (lintian)
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
version=$3
shopt -s nullglob
debs=("$build"/package/lumora_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "expected one package lumora_${version}_*.deb in $build/package, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}
scratch=$(mktemp -d "$build/package-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

plays() {
  local game=$root/usr/games/lumora
  [ -x "$game" ] || fail "no program at usr/games/lumora"
  "$game" --check-data >"$scratch/out" || fail "the installed data does not pass --check-data: $(cat "$scratch/out")"
  grep -q "no problem found" "$scratch/out" || fail "unexpected --check-data output: $(cat "$scratch/out")"

  # The same seeded run as the program in the build folder, summary for summary.
  local run=(--headless --autoplay --levels 3 --seed 7)
  "$game" "${run[@]}" --save-dir "$scratch/save-installed" >"$scratch/installed.json"
  "$build/lumora" "${run[@]}" --save-dir "$scratch/save-built" >"$scratch/built.json"
  grep -Eq '^\{"frames":[1-9][0-9]*,"levels_completed":[0-9]+,' "$scratch/installed.json" ||
    fail "no run summary from the installed program: $(cat "$scratch/installed.json")"
  cmp -s "$scratch/installed.json" "$scratch/built.json" ||
    fail "the installed run differs: $(cat "$scratch/installed.json") against $(cat "$scratch/built.json")"

  # Unpacked somewhere else and started through a link from another folder, it still finds its data.
  mv "$root" "$scratch/elsewhere"
  mkdir "$scratch/links"
  ln -s "$scratch/elsewhere/usr/games/lumora" "$scratch/links/lumora"
  (cd / && "$scratch/links/lumora" --check-data >/dev/null) || fail "the moved program, started through a link, lost its data"

  # Without its data it says where it looked, and never falls back to the checkout it was built from.
  mv "$scratch/elsewhere/usr/share/lumora/data" "$scratch/data-aside"
  if "$scratch/elsewhere/usr/games/lumora" --check-data >/dev/null 2>"$scratch/err"; then
    fail "the program without its data passed --check-data"
  fi
  grep -qF "$scratch/elsewhere/usr/share/lumora/data" "$scratch/err" ||
    fail "a program without its data did not name where it looked: $(cat "$scratch/err")"

  # The fonts are links to the system's DejaVu, which the package depends on.
  local font
  for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    local link=$scratch/elsewhere/usr/share/lumora/fonts/$font
    [ -L "$link" ] || fail "usr/share/lumora/fonts/$font is not a link"
    local target
    target=$(realpath -m "/usr/share/lumora/fonts/$(readlink "$link")")
    [ -f "$target" ] || fail "usr/share/lumora/fonts/$font leads to $target, which is not there"
  done
}

# The PNG's width and height from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

validates() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  local needed
  for needed in libsdl2-2.0-0 libsdl2-mixer-2.0-0 fonts-dejavu-core; do
    [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "the package does not depend on $needed: $depends"
  done
  [[ $depends =~ (libgl1|libopengl0) ]] || fail "the package depends on no GL library: $depends"
  [[ $depends != *-dev* ]] || fail "the package depends on a development package: $depends"

  local desktop=("$root"/usr/share/applications/*.desktop)
  [ ${#desktop[@]} -eq 1 ] || fail "expected one menu entry, found ${#desktop[@]}"
  local said
  said=$(desktop-file-validate "${desktop[0]}" 2>&1) || fail "desktop-file-validate: $said"
  [ -z "$said" ] || fail "desktop-file-validate: $said"
  # The whole tree: the metainfo and the menu entry it launches.
  appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

  local size
  for size in 16 22 24 32 48 64 128 256 512; do
    local icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/lumora.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
  done

  local man=$root/usr/share/man/man6/lumora.6.gz
  [ -f "$man" ] || fail "no manual page"
  zcat "$man" | grep -q 'check\\-data' || fail "the manual page lacks the options of --help"
  zcat "$root/usr/share/doc/lumora/changelog.gz" | head -n1 | grep -q "^lumora ($version) " ||
    fail "the changelog's latest entry is not version $version"

  # Debian's package check: nothing worse than information (the README lists what it says).
  lintian --fail-on error,warning "$deb" || fail "lintian"
}

case $mode in
  plays) plays ;;
  validates) validates ;;
  *) fail "unknown mode $mode" ;;
esac
