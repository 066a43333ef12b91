#!/usr/bin/env bash
# Makes the Debian package from the programs of a build folder, checks what it holds, unpacks it
# into a temporary root and runs the installed velmora-admin there, with a home folder of its own.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/velmora-package.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    fail "cpack"
}
deb=$(ls "$work"/out/velmora_*.deb)

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/lib/velmora/velmora ./usr/lib/velmora/velmora-admin ./usr/lib/velmora/AtualizaVersaoCliente \
    ./usr/lib/velmora/VelmoraAtualizador "./usr/bin/velmora -> ../lib/velmora/velmora" \
    "./usr/bin/velmora-admin -> ../lib/velmora/velmora-admin" ./usr/share/applications/velmora.desktop \
    ./usr/share/icons/hicolor/scalable/apps/velmora.svg ./usr/share/man/man1/velmora-admin.1.gz \
    ./usr/share/man/man1/velmora.1.gz ./usr/share/doc/velmora/README.md ./usr/share/doc/velmora/copyright \
    ./usr/share/doc/velmora/changelog.gz ./usr/lib/systemd/system/velmora-coleta.service \
    ./usr/lib/systemd/system/velmora-coleta.timer; do
    grep -qF -- " $path" <<<"$contents" || fail "the package lacks $path"
done

# Linked libraries come from dpkg-shlibdeps; the engine and the platform plugins are named.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libfbclient2 libqt6widgets6 libsodium23 firebird3.0-server-core qt6-qpa-plugins fonts-liberation2 libsnmp40; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
grep -q '^Categories=.*Office;' "$root/usr/share/applications/velmora.desktop" || fail "not in the Office menu"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/velmora.desktop" || fail "desktop entry"
fi
zcat "$root/usr/share/man/man1/velmora-admin.1.gz" | grep -q '^\.SS server\\-settings' || fail "manual page"
zcat "$root/usr/share/man/man1/velmora-admin.1.gz" | grep -q '^\.SS workstation\\-settings' || fail "manual page"
# The user's README, not the developers' one.
! grep -q '\./test' "$root/usr/share/doc/velmora/README.md" || fail "the installed README is the developers'"
# The changelog's last entry is this version.
version=$(dpkg-deb -f "$deb" Version)
zcat "$root/usr/share/doc/velmora/changelog.gz" | head -1 | grep -qF "velmora ($version)" ||
    fail "the changelog does not start with version $version"
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
    if grep -q '^E: ' "$work/lintian.txt"; then
        grep '^E: ' "$work/lintian.txt"
        fail "lintian reports errors"
    fi
fi

# The installed programs, run as a user whose folders are empty.
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME" "$work/data"
admin="$root/usr/bin/velmora-admin"
"$admin" --help >"$work/help.txt" || fail "velmora-admin --help"
grep -q '^  create-db ' "$work/help.txt" || fail "--help lists no create-db"
set +e
"$admin" create-db >/dev/null 2>&1
code=$?
set -e
[ "$code" -eq 2 ] || fail "a usage error exits $code, not 2"

VELMORA_ADMIN_PASSWORD=segredo "$admin" create-db "$work/data/velmora.fdb" >"$work/create.txt" || {
    cat "$work/create.txt"
    fail "create-db"
}
[ -f "$work/data/velmora.fdb" ] || fail "no database"
[ -f "$work/data/velmora.ini" ] || fail "no server settings file"
# The program's settings file goes to the user's folder, not to the read-only program folder.
grep -qxF "nomearquivo=$work/data/velmora.ini" "$HOME/.config/velmora/velmora.ini" ||
    fail "the user's velmora.ini does not lead to the database"
[ ! -e "$root/usr/lib/velmora/velmora.ini" ] || fail "velmora.ini written into the program folder"
"$admin" stats "$work/data/velmora.fdb" | grep -Eq 'SIS_USUARIO +1$' || fail "stats"
# The settings file beside the database holds a password: its owner's alone.
[ "$(stat -c %a "$work/data/velmora.ini")" = 600 ] || fail "the server settings file is not 0600"
# A workstation's settings written by the command, and the database reached through them.
rm "$HOME/.config/velmora/velmora.ini"
"$admin" workstation-settings --server-settings "$work/data/velmora.ini" >"$work/ws.txt" || fail "workstation-settings"
grep -qxF "nomearquivo=$work/data/velmora.ini" "$HOME/.config/velmora/velmora.ini" || fail "workstation-settings wrote nothing"
"$admin" stats --settings "$HOME/.config/velmora/velmora.ini" | grep -Eq 'SIS_USUARIO +1$' || fail "stats --settings"
echo "package ok: $(basename "$deb")"
