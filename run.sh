#!/usr/bin/env bash
# Installs what is missing, builds the client, makes the sample data, starts the test server on a
# loopback address and opens the client against it ("start game", as the updater starts it).
#
#   ./run.sh                 # the test server on 127.0.0.1
#   CLIENT_SERVER_ADDRESS=127.0.0.5 ./run.sh
#   CLIENT_CROWD=1 ./run.sh  # 100 characters of every model set walking around the player
#   CLIENT_GM=1 ./run.sh     # the default scenario with the account as a game master: GM commands
#                            # answered, two petitions
#
# The sample installation (data, CONFIG.INI, the client, the server's log) is build/sample; the
# sample's own files are written anew at every run, and every other file there (CONFIG.INI,
# tqConfig.cfg, screenshots, logs...) is the player's and kept (tools/scripts/write-sample.sh).
set -euo pipefail
cd "$(dirname "$0")"

say() { echo "run.sh: $*"; }
sample=build/sample
refuse() {
    echo "run.sh: $*; $sample was not touched" >&2
    exit 1
}

# Sets holders to the processes that hold a lock on the file $1, those not started by another of
# them (the run, not its test server): "process 1234: bash ./run.sh". A process shows the lock in
# the fdinfo of the descriptor it holds it by; one of another user's stays unnamed.
lock_holders() {
    local fd pid ppid stat command
    local -A holding=()
    holders=
    for fd in /proc/[0-9]*/fd/*; do
        if [ "$fd" -ef "$1" ]; then
            pid=${fd#/proc/} && pid=${pid%%/*}
            if grep -qs '^lock:' "/proc/$pid/fdinfo/${fd##*/}"; then holding[$pid]=1; fi
        fi
    done
    for pid in "${!holding[@]}"; do
        read -r stat 2>/dev/null < "/proc/$pid/stat" || continue
        read -r _ ppid _ <<< "${stat##*) }"
        if [ -n "${holding[$ppid]:-}" ]; then continue; fi
        command=$(tr '\0' ' ' 2>/dev/null < "/proc/$pid/cmdline") || continue
        holders+="${holders:+; }process $pid: ${command% }"
    done
}

# One run at a time, and none while a client of the installation plays: the sample is not rewritten
# under them. This run holds build/run.lock to its end (so does the test server it starts, which
# inherits the descriptor and ends with the run); a client holds build/sample/client.lock while it
# runs.
mkdir -p build
exec 9>>build/run.lock
if ! flock -n 9; then
    lock_holders build/run.lock
    refuse "another ./run.sh of this installation, or the test server it started, is still running" \
        "(${holders:-it} holds build/run.lock): end it first"
fi
if [ -e "$sample/client.lock" ] && ! flock -n "$sample/client.lock" true; then
    refuse "a client of this installation is running (it holds $sample/client.lock): close it first"
fi
# A Ctrl-C stops the run once the step under way is done (write-sample.sh lets its moving of files
# finish), and the test server goes with it.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

say "checking the Debian packages it needs (apt-get installs what is missing)"
bash tools/scripts/install-deps.sh 9>&-
say "building the client and the sample builder in build/ (the first time takes several minutes)"
# Nothing the build might leave running keeps this run's lock.
bash tools/scripts/configure.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo 9>&-
cmake --build build -j "$(nproc)" --target client mkdata 9>&-

address=${CLIENT_SERVER_ADDRESS:-127.0.0.1}
case $address in
    127.*) ;;
    *) echo "run.sh: $address is not a loopback address" >&2; exit 2 ;;
esac

bash tools/scripts/write-sample.sh "$sample" build/tools/mkdata/mkdata build/app/client "$address"
say "sample data written to $sample (your own files there are kept:" \
    "CONFIG.INI, tqConfig.cfg, SCREENSHOT/...)"

server_log=$sample/testserver.log
script=tools/testserver/default.json
if [ "${CLIENT_CROWD:-0}" != 0 ]; then
    script=$sample/crowd.json
    /usr/bin/python3 tests/peer/make_crowd.py "$script"
fi
if [ "${CLIENT_GM:-0}" != 0 ]; then
    script=$sample/gm.json
    /usr/bin/python3 tests/peer/make_gm.py "$script"
fi
# The test server ends with this run however the run ends, a SIGKILL included: setpriv has the
# kernel send it SIGTERM once this shell is gone, and it does not start if this shell went before.
# shellcheck disable=SC2016 # the check runs in the shell setpriv starts
setpriv --pdeathsig TERM -- bash -c '[ "$PPID" = "$1" ] && shift && exec "$@"' testserver "$$" \
    tools/testserver/testserver --address "$address" --script "$script" > "$server_log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
    if grep -q "^listening" "$server_log" 2>/dev/null; then break; fi
    if ! kill -0 "$server" 2>/dev/null || grep -q "^error\|^in-use" "$server_log"; then
        echo "run.sh: the test server did not start:" >&2
        cat "$server_log" >&2
        exit 1
    fi
    sleep 0.1
done
if ! grep -q "^listening" "$server_log"; then
    echo "run.sh: the test server did not start listening in 10 seconds:" >&2
    cat "$server_log" >&2
    exit 1
fi

say "test server listening on $address (its log: $server_log)"
say "starting the client: log in as tester, password tester, and choose Test Server"

cd "$sample"
# The client holds its own lock (client.lock), not this run's.
./client start game "$@" 9>&-
