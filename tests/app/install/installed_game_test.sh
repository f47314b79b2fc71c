#!/usr/bin/env bash
# Installs the built game into a throwaway DESTDIR and checks it as a desktop would see it.
#   installed_game_test.sh run BUILD_DIR SOURCE_CONTENT    the layout, then headless runs of the
#       installed binary: from its own content, after the whole tree was moved, through a link,
#       and with --content-dir pointing elsewhere
#   installed_game_test.sh validate BUILD_DIR VERSION      desktop-file-validate and appstreamcli
#       on the installed menu entry and metadata (exit 77, a skip, without those tools)
# ICONS=1 and MAN=1 say the build made the PNG icons and the man page, which are then required.
set -euo pipefail
mode=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

id=io.github.junkyard.Junkyard
root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }
usr="$root/usr"

if [ "$mode" = validate ]; then
  version=$3
  command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null ||
    { echo "desktop-file-validate or appstreamcli missing (desktop-file-utils, appstream): skipped"; exit 77; }
  desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
  # --no-net: the checks that would fetch URLs are left out (CI has no network to rely on).
  appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
  # The newest release listed is the version the build says it is.
  newest=$(grep -o '<release version="[^"]*"' "$usr/share/metainfo/$id.metainfo.xml" | head -n 1 | cut -d'"' -f2)
  [ "$newest" = "$version" ] || fail "the metadata's newest release is '$newest', the project is $version"
  echo "ok: both validators pass"
  exit 0
fi

content=$3
# The usual layout.
expect=(bin/junkyard share/junkyard/scenes/list.json share/junkyard/strings/common.json
  share/junkyard/tuning/upgrades.json share/applications/$id.desktop share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg)
if [ "${ICONS:-0}" = 1 ]; then
  for s in 48 64 128 256; do expect+=("share/icons/hicolor/${s}x${s}/apps/$id.png"); done
fi
[ "${MAN:-0}" = 1 ] && expect+=(share/man/man6/junkyard.6.gz)
for f in "${expect[@]}"; do [ -f "$usr/$f" ] || fail "not installed: $f"; done
[ -x "$usr/bin/junkyard" ] || fail "bin/junkyard is not executable"
if [ "${ICONS:-0}" = 1 ]; then
  for s in 48 64 128 256; do
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    size=$(od -An -tu1 -j16 -N8 "$usr/share/icons/hicolor/${s}x${s}/apps/$id.png" |
      awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$size" = "${s}x${s}" ] || fail "the ${s}x${s} icon is $size"
  done
fi
if [ "${MAN:-0}" = 1 ]; then
  gzip -dc "$usr/share/man/man6/junkyard.6.gz" | grep -qF 'content\-dir' || fail "the man page lacks the flags"
fi

# One headless run of a few simulated seconds from a fresh data folder; prints the content
# folder its report names.
play() {
  local exe=$1 tag=$2; shift 2
  local status=0
  "$exe" --headless --autoplay --seconds 3 --data-dir "$work/data-$tag" --report "$work/$tag.json" "$@" \
    >"$work/$tag.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/$tag.log" >&2; fail "$tag: the installed game exited with $status"; }
  [ -f "$work/data-$tag/settings.db" ] || fail "$tag: nothing was saved in the fresh data folder"
  python3 - "$work/$tag.json" <<'PY' || fail "$tag: the report does not show a run"
import json, sys
r = json.load(open(sys.argv[1]))
sys.exit(0 if r.get("simulated_seconds", 0) >= 3 and r.get("frames", 0) > 0 else 1)
PY
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["content_dir"])' "$work/$tag.json"
}
same() { [ "$(realpath -m "$1")" = "$(realpath -m "$2")" ]; }

got=$(play "$usr/bin/junkyard" installed)
same "$got" "$usr/share/junkyard" || fail "the installed game read '$got', not its own $usr/share/junkyard"

# A relocated prefix: the same tree moved elsewhere still finds its content.
mv "$usr" "$work/moved"
got=$(play "$work/moved/bin/junkyard" moved)
same "$got" "$work/moved/share/junkyard" || fail "the moved game read '$got', not $work/moved/share/junkyard"

# Started through a link elsewhere (~/bin/junkyard), it still looks beside the real binary.
mkdir -p "$work/links"
ln -s "$work/moved/bin/junkyard" "$work/links/junkyard"
got=$(play "$work/links/junkyard" linked)
same "$got" "$work/moved/share/junkyard" || fail "the game started through a link read '$got'"

# --content-dir still decides.
got=$(play "$work/moved/bin/junkyard" override --content-dir "$content")
same "$got" "$content" || fail "--content-dir $content was not used (read '$got')"
echo "ok: installed, moved, linked and overridden runs read the right content"
