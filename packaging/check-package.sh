#!/usr/bin/env bash
# Checks the Debian package and the archive the way a player's machine meets them, unpacked into
# a scratch root.
#
#   check-package.sh deb-plays     BUILD VERSION   the installed program runs from there, wherever it lies
#   check-package.sh archive-plays BUILD VERSION   the same for the archive
#   check-package.sh validates     BUILD VERSION   the package's menu entry, AppStream data, icons,
#                                                  manual page, dependencies, and Debian's own check
#                                                  (lintian)
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
version=$3
scratch=$(mktemp -d "$build/package-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The one file of the package named `pattern` in BUILD/package.
package_file() {
  local found
  shopt -s nullglob
  # shellcheck disable=SC2206 # the pattern is meant to expand
  found=("$build"/package/$1)
  shopt -u nullglob
  [ ${#found[@]} -eq 1 ] || fail "expected one package $1 in $build/package, found ${#found[@]}"
  echo "${found[0]}"
}

# The program at `prefix`/`program` (unpacked under $root) plays as the one of the build folder,
# from anywhere, and without its data says so.
plays() {
  local prefix=$1 program=$2
  local game=$prefix/$program
  [ -x "$game" ] || fail "no program at $program"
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
  local moved=$scratch/elsewhere${prefix#"$root"}
  mv "$root" "$scratch/elsewhere"
  mkdir "$scratch/links"
  ln -s "$moved/$program" "$scratch/links/lumora"
  (cd / && "$scratch/links/lumora" --check-data >/dev/null) || fail "the moved program, started through a link, lost its data"

  # Without its data it says where it looked, and never falls back to the checkout it was built from.
  mv "$moved/share/lumora/data" "$scratch/data-aside"
  if "$moved/$program" --check-data >/dev/null 2>"$scratch/err"; then
    fail "the program without its data passed --check-data"
  fi
  grep -qF "$moved/share/lumora/data" "$scratch/err" ||
    fail "a program without its data did not name where it looked: $(cat "$scratch/err")"
}

deb_plays() {
  local deb
  deb=$(package_file "lumora_${version}_*.deb")
  dpkg-deb -x "$deb" "$root"
  # The fonts are links to the system's DejaVu, which the package depends on.
  local font
  for font in DejaVuSans.ttf DejaVuSans-Bold.ttf; do
    local link=$root/usr/share/lumora/fonts/$font
    [ -L "$link" ] || fail "usr/share/lumora/fonts/$font is not a link"
    local target
    target=$(realpath -m "/usr/share/lumora/fonts/$(readlink "$link")")
    [ -f "$target" ] || fail "usr/share/lumora/fonts/$font leads to $target, which is not there"
  done
  plays "$root/usr" games/lumora
}

archive_plays() {
  local archive
  archive=$(package_file "lumora-${version}-linux-*.tar.gz")
  mkdir "$root"
  tar -xzf "$archive" -C "$root"
  local prefix=("$root"/lumora-*)
  # An archive carries its own fonts, with their licence.
  local font
  for font in DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVu-LICENSE; do
    local file=${prefix[0]}/share/lumora/fonts/$font
    if [ ! -f "$file" ] || [ -L "$file" ]; then
      fail "the archive has no share/lumora/fonts/$font of its own"
    fi
  done
  # The window draws its text with them: a broken copy is the one the game names.
  local regular=${prefix[0]}/share/lumora/fonts/DejaVuSans.ttf
  cp "$regular" "$scratch/font-aside"
  echo "not a font" >"$regular"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "${prefix[0]}/bin/lumora" --autoplay --frames 5 \
    --save-dir "$scratch/save-window" >/dev/null 2>"$scratch/err" || fail "the windowed run failed: $(cat "$scratch/err")"
  grep -qF "\"$regular\" is not a TrueType font" "$scratch/err" ||
    fail "the window did not draw with the archive's own font: $(cat "$scratch/err")"
  cp "$scratch/font-aside" "$regular"

  plays "${prefix[0]}" bin/lumora
}

# The PNG's width and height from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

validates() {
  local deb
  deb=$(package_file "lumora_${version}_*.deb")
  dpkg-deb -x "$deb" "$root"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  local needed
  for needed in libsdl2-2.0-0 fonts-dejavu-core; do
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
  deb-plays) deb_plays ;;
  archive-plays) archive_plays ;;
  validates) validates ;;
  *) fail "unknown mode $mode" ;;
esac
