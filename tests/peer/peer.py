#!/usr/bin/python3
"""Test peer: a scripted login and game server on a loopback address.

    /usr/bin/python3 tests/peer/peer.py --address 127.0.0.5 --script script.json --log peer.log

Prints one line on standard output once both ports are bound: "listening <address>", or
"in-use <address>" (exit 3) when another process holds them, or "error <text>" (exit 2).
Runs until SIGTERM or SIGINT. The script format and the log are described in README.md.
"""

import argparse
import errno
import os
import signal
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import server  # noqa: E402


def main(argv=None):
    parser = argparse.ArgumentParser(description="Scripted login and game server for tests.")
    parser.add_argument("--address", default="127.0.0.1", help="loopback address to listen on")
    parser.add_argument("--script", required=True, help="JSON script file")
    parser.add_argument("--log", default="", help="log file (received and sent frames)")
    parser.add_argument("--login-port", type=int, default=server.LOGIN_PORT)
    parser.add_argument("--game-port", type=int, default=server.GAME_PORT)
    parser.add_argument("--repeat", action="store_true", help="serve the script's sessions again and again")
    parser.add_argument("--echo", action="store_true", help="also print the log on standard error")
    args = parser.parse_args(argv)

    try:
        with open(args.script, encoding="utf-8") as f:
            script = server.load_script(f.read())
    except (OSError, ValueError, server.ScriptError) as e:
        print("error script: %s" % e, flush=True)
        return 2
    if args.repeat:
        script["repeat"] = True

    log = server.Log(args.log, sys.stderr if args.echo else None)
    peer = server.Peer(args.address, script, log, args.login_port, args.game_port)
    try:
        peer.bind()
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print("in-use %s" % args.address, flush=True)
            return 3
        print("error bind %s: %s" % (args.address, e), flush=True)
        return 2

    signal.signal(signal.SIGTERM, lambda *_: peer.shutdown())
    signal.signal(signal.SIGINT, lambda *_: peer.shutdown())
    print("listening %s" % args.address, flush=True)
    peer.serve()
    log.write("stopped")
    log.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
