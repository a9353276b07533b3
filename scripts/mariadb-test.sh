#!/usr/bin/env bash
# A throw-away MariaDB server for the tests: private data folder, socket and port on loopback.
#   mariadb-test.sh start DIR   prints the shell assignments for the tests' environment
#   mariadb-test.sh stop DIR
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?data folder}

case "$cmd" in
start)
    rm -rf "$dir"
    mkdir -p "$dir"
    mariadb-install-db --no-defaults --datadir="$dir/data" --user=root --auth-root-authentication-method=socket \
        >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
    # A free port: a random one that nothing answers on.
    while :; do
        port=$((20000 + RANDOM % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    done
    mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/sock" --port="$port" \
        --bind-address=127.0.0.1 --user=root --pid-file="$dir/pid" --log-error="$dir/err" \
        --skip-name-resolve --innodb-buffer-pool-size=256M >/dev/null 2>&1 &
    for _ in $(seq 1 100); do
        if mariadb --no-defaults --socket="$dir/sock" -uroot -e 'SELECT 1' >/dev/null 2>&1; then
            break
        fi
        sleep 0.1
    done
    mariadb --no-defaults --socket="$dir/sock" -uroot <<SQL
CREATE USER 'tarvesk'@'127.0.0.1' IDENTIFIED BY 'tarvesk-test';
GRANT ALL PRIVILEGES ON *.* TO 'tarvesk'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
    echo "export TARVESK_TEST_MYSQL_HOST=127.0.0.1"
    echo "export TARVESK_TEST_MYSQL_PORT=$port"
    echo "export TARVESK_TEST_MYSQL_SOCKET=$dir/sock"
    echo "export TARVESK_TEST_MYSQL_USER=tarvesk"
    echo "export TARVESK_TEST_MYSQL_PASSWORD=tarvesk-test"
    ;;
stop)
    if [ -f "$dir/pid" ]; then
        pid=$(cat "$dir/pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
