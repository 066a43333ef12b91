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
    ./usr/lib/systemd/system/velmora-coleta.service ./usr/lib/systemd/system/velmora-coleta.timer; do
    grep -qF -- " $path" <<<"$contents" || fail "the package lacks $path"
done

# Linked libraries come from dpkg-shlibdeps; the engine and the platform plugins are named.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libfbclient2 libqt6widgets6 libsodium23 libsnmp40 firebird3.0-server-core qt6-qpa-plugins; do
    grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
grep -q '^Categories=.*Office;' "$root/usr/share/applications/velmora.desktop" || fail "not in the Office menu"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/velmora.desktop" || fail "desktop entry"
fi
zcat "$root/usr/share/man/man1/velmora-admin.1.gz" | grep -q '^\.SS server\\-settings' || fail "manual page"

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

"$admin" create-db "$work/data/velmora.fdb" >"$work/create.txt" || {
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
echo "package ok: $(basename "$deb")"
