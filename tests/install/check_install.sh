#!/usr/bin/env bash
# Installs a build into a throw-away prefix and checks what a desktop gets from it: every file in
# its freedesktop place, files the validators accept, one id tying the desktop entry, AppStream
# data, MIME package and icon together, and a manual page that names every option --help prints.
#
# usage: check_install.sh BUILD_DIR [TILEQUILL_BINARY]
# The help texts come from TILEQUILL_BINARY, or from the installed copy when it is not given.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [TILEQUILL_BINARY]" >&2
  exit 2
fi
build=$1
id=io.github.tilequill.Tilequill

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need_tool() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 is missing; scripts/install-deps installs it" >&2; exit 1; }
}
for tool in cmake identify desktop-file-validate appstreamcli xmllint update-mime-database groff; do
  need_tool "$tool"
done

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || {
  cat "$prefix/install.log" >&2
  echo "FAIL: cmake --install $build --prefix $prefix" >&2
  exit 1
}
binary=${2:-$prefix/bin/tilequill}

share=$prefix/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
mime=$share/mime/packages/$id.xml
man=$share/man/man1/tilequill.1

# --- the tree ---
[ -x "$prefix/bin/tilequill" ] || fail "bin/tilequill is not installed as an executable"
for f in "$desktop" "$metainfo" "$mime" "$man" \
  "$share/icons/hicolor/scalable/apps/$id.svg" \
  "$share/icons/hicolor/48x48/apps/$id.png" \
  "$share/icons/hicolor/256x256/apps/$id.png"; do
  [ -s "$f" ] || fail "${f#"$prefix"/} is missing or empty"
done
for size in 48 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$png" ] || continue
  got=$(identify -format '%m %wx%h' "$png" 2>&1) || got="unreadable: $got"
  [ "$got" = "PNG ${size}x${size}" ] || fail "${size}x${size} icon is '$got'"
done
svg=$share/icons/hicolor/scalable/apps/$id.svg
if [ -s "$svg" ]; then
  xmllint --noout "$svg" || fail "the SVG icon is not well-formed XML"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s) in the installed tree" >&2
  exit 1
fi

# --- the validators ---
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $id.metainfo.xml"
xmllint --noout "$mime" || fail "$id.xml (MIME) is not well-formed XML"

# --- what the desktop entry promises ---
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = "Tilequill" ] || fail "Name is '$(entry Name)'"
[ "$(entry GenericName)" = "NES Screen Editor" ] || fail "GenericName is '$(entry GenericName)'"
[ "$(entry Exec)" = "tilequill %F" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)', not the id the hicolor files carry"
for category in Graphics Development; do
  [[ ";$(entry Categories)" == *";$category;"* ]] || fail "Categories lack $category"
done
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo id is not $id"

# The MIME package must be one that update-mime-database reads, giving each extension its type,
# and every type the desktop entry opens must be one the package defines.
update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database rejects $id.xml"
desktop_types=$(entry MimeType | tr ';' '\n' | sed '/^$/d' | sort)
for ext in nat att chr nam tilequill; do
  type=$(sed -n "s/^[0-9]*:\([^:]*\):\*\.$ext\(:.*\)\{0,1\}$/\1/p" "$share/mime/globs2" 2>/dev/null | head -1)
  if [ -z "$type" ]; then
    fail "no MIME type claims *.$ext"
  elif ! grep -qxF "$type" <<<"$desktop_types"; then
    fail "*.$ext is $type, which the desktop entry's MimeType does not list"
  fi
done
while read -r type; do
  [ -f "$share/mime/$type.xml" ] || fail "the desktop entry opens $type, which no installed package defines"
done <<<"$desktop_types"

# --- the manual page ---
warnings=$(groff -man -Tutf8 -ww -z "$man" 2>&1) || fail "groff cannot format tilequill.1"
[ -z "$warnings" ] || fail "groff warns about tilequill.1: $warnings"

# Options as a reader finds them in the source: groff's escaped hyphens and font changes removed.
man_text=$(sed -e 's/\\-/-/g' -e 's/\\f\(\[[^]]*\]\|(..\|.\)//g' -e 's/\\&//g' "$man")
check_help() {
  local out status=0
  out=$(env -u DISPLAY -u QT_QPA_PLATFORM timeout 10 "$binary" "$@" 2>&1) || status=$?
  if [ "$status" -ne 0 ] || [ -z "$out" ]; then
    fail "'tilequill $*' exited with status $status and printed ${#out} characters (it must print help without a display)"
    return
  fi
  local options
  options=$(grep -oE '(^|[^[:alnum:]-])(--[[:alpha:]][[:alnum:]-]*|-[[:alpha:]])([^[:alnum:]-]|$)' <<<"$out" |
    grep -oE -- '--?[[:alpha:]][[:alnum:]-]*' | sort -u)
  [ -n "$options" ] || fail "'tilequill $*' lists no options"
  local option
  for option in $options; do
    grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|\$)" <<<"$man_text" ||
      fail "tilequill.1 does not name $option, which 'tilequill $*' lists"
  done
}
check_help --help
for command in render import export; do
  check_help "$command" --help
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "installed tree in order"
