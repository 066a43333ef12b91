# Shared by ./run and ./test: packages, build folders and the private Firebird server.
# shellcheck shell=bash

VELMORA_PACKAGES=(g++ cmake ninja-build libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils
    qt6-base-dev libsimpleini-dev libxlsxwriter-dev libsodium-dev libgtest-dev libgmock-dev
    libbenchmark-dev poppler-utils xvfb xauth unzip dpkg-dev file desktop-file-utils fonts-liberation2
    snmpsim libsnmp-dev)
# The package test checks the Debian package with lintian.
VELMORA_PACKAGES+=(lintian)
# Qt's own dialogs and buttons in Portuguese.
VELMORA_PACKAGES+=(qt6-translations-l10n)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "${VELMORA_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# The Firebird server binary, unpacked from Debian's package into .deps without installing the
# package: installing it would start a system-wide server.
FB_SERVER_ROOT="$PWD/.deps/firebird-server"
fetch_server_binary() {
    if [ -x "$FB_SERVER_ROOT/usr/sbin/firebird" ]; then return 0; fi
    local tmp
    tmp=$(mktemp -d)
    (cd "$tmp" && apt-get download firebird3.0-server >/dev/null 2>&1) || {
        as_root apt-get update -qq
        (cd "$tmp" && chmod 777 "$tmp" && apt-get download firebird3.0-server >/dev/null)
    }
    mkdir -p "$FB_SERVER_ROOT"
    dpkg-deb -x "$tmp"/firebird3.0-server_*.deb "$FB_SERVER_ROOT"
    rm -rf "$tmp"
}

configure_and_build() { # build-dir build-type extra-cmake-args...
    local dir=$1 type=$2
    shift 2
    local launcher=()
    # Developers' machines with ccache share compiled objects between checkouts; CI has none.
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}

free_port() {
    local p
    for p in $(seq 30500 30600); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            echo "$p"
            return 0
        fi
    done
    return 1
}

# Starts a Firebird server on a free loopback port with its own configuration, security database
# and lock folder under a temporary directory. Exports VELMORA_TEST_SERVER(_DIR,_PASSWORD).
start_test_server() {
    fetch_server_binary
    local fbsys=/usr/lib/x86_64-linux-gnu/firebird/3.0
    [ -d "$fbsys" ] || fbsys=$(dirname "$(dpkg -L firebird3.0-server-core | grep '/plugins$' | head -1)")
    FB_TEST_DIR=$(mktemp -d /tmp/velmora-fbserver.XXXXXX)
    chmod 755 "$FB_TEST_DIR"
    local root="$FB_TEST_DIR/root" port password
    port=$(free_port)
    password="t$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
    mkdir -p "$root" "$FB_TEST_DIR/db" "$FB_TEST_DIR/lock"
    for f in "$fbsys"/*; do ln -s "$f" "$root/"; done
    rm -f "$root/firebird.conf"
    cat >"$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $FB_TEST_DIR/security3.fdb
ServerMode = Super
CONF
    (
        export LANG=C FIREBIRD="$root" FIREBIRD_LOCK="$FB_TEST_DIR/lock"
        echo "create database '$FB_TEST_DIR/security3.fdb';" | isql-fb -q
        isql-fb -q -user SYSDBA -i "$FB_SERVER_ROOT/usr/share/firebird/3.0/security.sql" "$FB_TEST_DIR/security3.fdb"
        echo "create user SYSDBA password '$password' using plugin Srp; commit;" |
            isql-fb -q -user SYSDBA "$FB_TEST_DIR/security3.fdb"
    ) >"$FB_TEST_DIR/setup.log" 2>&1 || { cat "$FB_TEST_DIR/setup.log"; return 1; }
    FIREBIRD="$root" FIREBIRD_LOCK="$FB_TEST_DIR/lock" "$FB_SERVER_ROOT/usr/sbin/firebird" \
        >"$FB_TEST_DIR/server.log" 2>&1 &
    FB_TEST_PID=$!
    local i
    for i in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
        sleep 0.1
    done
    export VELMORA_TEST_SERVER="127.0.0.1/$port"
    export VELMORA_TEST_SERVER_DIR="$FB_TEST_DIR/db"
    export VELMORA_TEST_SERVER_PASSWORD="$password"
    echo "Firebird test server on 127.0.0.1:$port (pid $FB_TEST_PID)"
}

stop_test_server() {
    if [ -n "${FB_TEST_PID:-}" ]; then
        kill "$FB_TEST_PID" 2>/dev/null || true
        # The server sometimes ignores the polite request while it closes its attachments: give it
        # ten seconds, then stop it for good, so that a test run never hangs here.
        local i
        for i in $(seq 100); do
            kill -0 "$FB_TEST_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$FB_TEST_PID" 2>/dev/null || true
        wait "$FB_TEST_PID" 2>/dev/null || true
        FB_TEST_PID=
    fi
    if [ -n "${FB_TEST_DIR:-}" ]; then rm -rf "$FB_TEST_DIR"; fi
}

# Starts Debian's SNMP agent simulator (snmpsim) on a free loopback UDP port, answering from a
# data folder of NAME.snmprec files (community NAME, or SNMPv3 context NAME with the user below).
# The files of tests/collection/snmprec are copied in first: snmpsim reads the folder at start.
# Exports VELMORA_TEST_SNMP (127.0.0.1:port), VELMORA_TEST_SNMP_DIR and the SNMPv3 user and keys.
start_test_snmp() {
    local cmd
    cmd=$(command -v snmpsimd || command -v snmpsim-command-responder) || {
        echo "snmpsim is not installed"
        return 1
    }
    SNMP_TEST_DIR=$(mktemp -d /tmp/velmora-snmpsim.XXXXXX)
    mkdir -p "$SNMP_TEST_DIR/data" "$SNMP_TEST_DIR/cache"
    cp tests/collection/snmprec/*.snmprec "$SNMP_TEST_DIR/data/" 2>/dev/null || true
    local port user=() i
    port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    # As root snmpsim drops to an unprivileged user, who must read the data and write the cache.
    if [ "$(id -u)" -eq 0 ]; then
        user=(--process-user=nobody --process-group=nogroup)
        chmod 755 "$SNMP_TEST_DIR" "$SNMP_TEST_DIR/data"
        chmod 644 "$SNMP_TEST_DIR"/data/* 2>/dev/null || true
        chmod 777 "$SNMP_TEST_DIR/cache"
    fi
    export VELMORA_TEST_SNMP_V3_USER=velmora
    export VELMORA_TEST_SNMP_V3_AUTH="teste-aut-$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')"
    export VELMORA_TEST_SNMP_V3_PRIV="teste-priv-$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')"
    "$cmd" --data-dir="$SNMP_TEST_DIR/data" --cache-dir="$SNMP_TEST_DIR/cache" \
        --agent-udpv4-endpoint="127.0.0.1:$port" "${user[@]}" \
        --v3-user="$VELMORA_TEST_SNMP_V3_USER" --v3-auth-key="$VELMORA_TEST_SNMP_V3_AUTH" --v3-auth-proto=SHA \
        --v3-priv-key="$VELMORA_TEST_SNMP_V3_PRIV" --v3-priv-proto=AES \
        --logging-method=file:"$SNMP_TEST_DIR/snmpsim.log" >"$SNMP_TEST_DIR/out.log" 2>&1 &
    SNMP_TEST_PID=$!
    for i in $(seq 1 150); do
        if grep -q "Listening at" "$SNMP_TEST_DIR/snmpsim.log" 2>/dev/null; then break; fi
        if ! kill -0 "$SNMP_TEST_PID" 2>/dev/null; then
            cat "$SNMP_TEST_DIR/out.log" "$SNMP_TEST_DIR/snmpsim.log" 2>/dev/null
            return 1
        fi
        sleep 0.1
    done
    export VELMORA_TEST_SNMP="127.0.0.1:$port"
    export VELMORA_TEST_SNMP_DIR="$SNMP_TEST_DIR/data"
    echo "snmpsim on 127.0.0.1:$port (pid $SNMP_TEST_PID)"
}

stop_test_snmp() {
    if [ -n "${SNMP_TEST_PID:-}" ]; then
        kill "$SNMP_TEST_PID" 2>/dev/null || true
        wait "$SNMP_TEST_PID" 2>/dev/null || true
        SNMP_TEST_PID=
    fi
    if [ -n "${SNMP_TEST_DIR:-}" ]; then rm -rf "$SNMP_TEST_DIR"; fi
}
