#!/usr/bin/env bash
# The Debian package as a user gets it: it builds; its menu entry and AppStream data validate;
# lintian finds no error; unpacked into a temporary root its mivo_tool answers --version and
# --help; its launcher makes the private folder and starts the program there, and refuses a
# folder that is not the user's own.
# Usage: test_package.sh [PACKAGE.deb]   (without one, scripts/package builds it)
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() { echo "FAIL: $*" >&2; exit 1; }

deb=${1:-}
if [[ -z $deb ]]; then
    deb=$(scripts/package)
fi
[[ -f $deb ]] || fail "no package at '$deb'"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
dpkg -x "$deb" "$root"

# The control fields: the version is the project's, and the libraries found by shlibdeps stand
# beside the run-time needs the binaries do not show.
version=$(sed -n 's/^project(mivo_zelbra VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6core6 libcups2 fonts-ipafont-mincho fonts-ipafont-gothic fonts-dejavu-core cups-client \
        qt6-translations-l10n libqt6sql6-sqlite; do
    grep -qw -- "$need" <<<"$depends" || fail "Depends lacks $need: $depends"
done

desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null \
    || { appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml; fail "appstreamcli validate"; }
# The tree as a whole: the component's launchable names a menu entry that is there.
appstreamcli validate-tree --no-net "$root" >/dev/null \
    || { appstreamcli validate-tree --no-net "$root"; fail "appstreamcli validate-tree"; }
# The menu entry, its icon and the launcher it starts must all be in the package.
entry=$(echo "$root"/usr/share/applications/*.desktop)
icon=$(sed -n 's/^Icon=//p' "$entry")
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no icon $icon.svg"
[[ -x $root/usr/bin/$exec_name ]] || fail "Exec=$exec_name is not in /usr/bin"
for page in mivo_tool mivo_Zelbra_Ne mivo_Zelbra; do
    [[ -f $root/usr/share/man/man1/$page.1.gz ]] || fail "no manual page for $page"
    [[ -f $root/usr/share/man/ja/man1/$page.1.gz ]] || fail "no Japanese manual page for $page"
done
# The small icon sizes take the simpler picture.
for size in 16 22 24 32 48; do
    [[ -f $root/usr/share/icons/hicolor/${size}x$size/apps/$icon.svg ]] || fail "no $size px icon"
done
# The window asks the print service through its helper, which it looks for exactly there.
[[ -x $root/usr/libexec/mivo-zelbra/mivo_print_helper ]] || fail "no print helper in /usr/libexec/mivo-zelbra"
# Built hardened and without the compiler's notes.
for binary in "$root"/usr/bin/mivo_tool "$root"/usr/bin/mivo_Zelbra_Ne "$root"/usr/libexec/mivo-zelbra/mivo_print_helper; do
    program=$(basename "$binary")
    # Read whole first: grep -q ending early would fail the pipe under pipefail.
    dynamic=$(readelf -d "$binary"); segments=$(readelf -lW "$binary")
    symbols=$(readelf -sW --dyn-syms "$binary"); sections=$(readelf -SW "$binary")
    grep -q 'BIND_NOW' <<<"$dynamic" || fail "$program is not bound at start (bind-now)"
    grep -q GNU_RELRO <<<"$segments" || fail "$program has no read-only relocations"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
    grep -q '__[a-z]*_chk@' <<<"$symbols" || fail "$program calls no fortified function"
    ! grep -q '\.comment' <<<"$sections" || fail "$program keeps its .comment section"
done

lintian --fail-on error "$deb" >"$tmp/lintian.txt" 2>&1 \
    || { cat "$tmp/lintian.txt"; fail "lintian reports an error"; }
# Nor its notes about hardening and stripping, informational as they are.
lintian --display-info "$deb" >"$tmp/lintian-info.txt" 2>&1 || true
if grep -E 'hardening-no-|binary-has-unneeded-section' "$tmp/lintian-info.txt"; then
    fail "lintian notes missing hardening or an unneeded section"
fi

# mivo_tool from the unpacked root, linked against the system's Qt.
tool=$root/usr/bin/mivo_tool
[[ $("$tool" --version) == "mivo_tool $version" ]] || fail "--version: $("$tool" --version)"
help=$("$tool" --help) || fail "--help exit $?"
for word in layout print settings transfer "Exit status"; do
    grep -q "$word" <<<"$help" || fail "--help does not mention $word"
done
set +e; "$tool" --no-such-option >"$tmp/out" 2>"$tmp/err"; rc=$?; set -e
[[ $rc -eq 2 && ! -s $tmp/out && -s $tmp/err ]] || fail "a usage error gave exit $rc, or wrote to standard output"

# The installed tool finds the installed postal table.
[[ -f $root/usr/share/mivo-zelbra/mivo_postal.tbl ]] || fail "no postal table in the package"
(cd "$tmp" && "$tool" postal 1000001 | grep -q '"city":"千代田区"') || fail "mivo_tool postal 1000001 found no entry"

# The launcher: a stand-in program says where it runs and with what.
launcher=$root/usr/bin/mivo_Zelbra
grep -q '^program=${MIVO_PROGRAM:-/usr/bin/mivo_Zelbra_Ne}$' "$launcher" \
    || fail "the launcher does not start /usr/bin/mivo_Zelbra_Ne"
stand_in=$tmp/stand-in
printf '#!/bin/sh\npwd -P\nprintf "%%s\\n" "$@"\n' >"$stand_in"
chmod +x "$stand_in"
launch() {   # launch HOME XDG_CONFIG_HOME(or - for unset) ARGS...: the launcher's output
    local home=$1 xdg=$2; shift 2
    if [[ $xdg == - ]]; then
        env -u XDG_CONFIG_HOME HOME="$home" MIVO_PROGRAM="$stand_in" "$launcher" "$@"
    else
        env HOME="$home" XDG_CONFIG_HOME="$xdg" MIVO_PROGRAM="$stand_in" "$launcher" "$@"
    fi
}
expect_folder() {   # expect_folder CASE OUTPUT DIR: the program ran in DIR, private, extended, with its args
    [[ $2 == "$(realpath "$3")"$'\n''--extended'$'\n''a b'$'\n''c' ]] || fail "$1: launcher output was '$2'"
    [[ $(stat -c %a "$3") == 700 ]] || fail "$1: $3 has mode $(stat -c %a "$3")"
}
mkdir -p "$tmp/home"
# --version and --help reach the program as they are and make no folder.
for arg in --version --help; do
    out=$(cd "$tmp" && launch "$tmp/home" "$tmp/xdg" "$arg") || fail "launcher $arg failed"
    [[ $out == "$(realpath "$tmp")"$'\n'"$arg" ]] || fail "launcher $arg: output was '$out'"
    [[ ! -e $tmp/xdg && -z $(ls -A "$tmp/home") ]] || fail "launcher $arg made a folder"
done
out=$(launch "$tmp/home" "$tmp/xdg" 'a b' c) || fail "launcher failed"
expect_folder "XDG_CONFIG_HOME set" "$out" "$tmp/xdg/mivo_Zelbra"
[[ -z $(ls -A "$tmp/home") ]] || fail "the launcher wrote into the home folder"
out=$(launch "$tmp/home" - 'a b' c) || fail "launcher without XDG_CONFIG_HOME failed"
expect_folder "XDG_CONFIG_HOME unset" "$out" "$tmp/home/.config/mivo_Zelbra"
out=$(launch "$tmp/home" relative/dir 'a b' c) || fail "launcher with a relative XDG_CONFIG_HOME failed"
expect_folder "XDG_CONFIG_HOME relative" "$out" "$tmp/home/.config/mivo_Zelbra"
mkdir -m 0755 "$tmp/open" && mkdir -m 0755 "$tmp/open/mivo_Zelbra"
out=$(launch "$tmp/home" "$tmp/open" 'a b' c) || fail "launcher on an open folder failed"
expect_folder "an existing open folder" "$out" "$tmp/open/mivo_Zelbra"

# Refused: the program must not start, and what the link points at stays untouched.
mkdir -m 0755 "$tmp/elsewhere"
refuse() {   # refuse CASE XDG_CONFIG_HOME
    local out rc
    set +e; out=$(launch "$tmp/home" "$2" 2>"$tmp/err"); rc=$?; set -e
    [[ $rc -eq 1 && -z $out && -s $tmp/err ]] || fail "$1: exit $rc, output '$out'"
    [[ $(stat -c %a "$tmp/elsewhere") == 755 ]] || fail "$1: the link's target was changed"
}
mkdir "$tmp/link" && ln -s "$tmp/elsewhere" "$tmp/link/mivo_Zelbra"
refuse "a planted link" "$tmp/link"
mkdir "$tmp/dangling" && ln -s "$tmp/nowhere" "$tmp/dangling/mivo_Zelbra"
refuse "a dangling link" "$tmp/dangling"
[[ ! -e $tmp/nowhere ]] || fail "a dangling link: its target was made"
mkdir "$tmp/file" && : >"$tmp/file/mivo_Zelbra"
refuse "a file" "$tmp/file"
if [[ $(id -u) -eq 0 ]]; then
    mkdir -p "$tmp/foreign/mivo_Zelbra" && chown nobody "$tmp/foreign/mivo_Zelbra"
    refuse "another user's folder" "$tmp/foreign"
fi
echo ok
