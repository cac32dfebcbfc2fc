#!/usr/bin/env python3
"""Drive a running zguard over its driver socket (docs/driver.md).

A game started with `zguard --driver PORT` listens on 127.0.0.1:PORT for
requests, one JSON object a line, and answers each with one line. This is a
client for it, with the Python standard library only:

    python3 tools/driver.py --port 4567 scene
    python3 tools/driver.py --port 4567 tap path=Canvas/GameUI/btnPlay
    python3 tools/driver.py --port 4567 '{"cmd": "wait", "seconds": 2}'
    python3 tools/driver.py --port 4567 < tools/examples/first-level.jsonl
    python3 tools/driver.py --start -- --data-dir /some/dir    # starts a window

A request on the command line is a JSON object, or a command name followed by
name=value arguments (a value is read as JSON when it can be, else as text).
With no request given, requests are read from standard input, one a line, with
blank lines and '#' comments skipped. Each reply is printed as it comes; the
exit code is 0 when every request succeeded and 1 at the first that failed.

From Python:

    from driver import Client
    with Client(port=4567) as game:
        game.call("tap", path="Canvas/GameUI/btnPlay")
        print(game.call("scene")["name"])
"""

import argparse
import json
import os
import re
import socket
import subprocess
import sys


class DriverError(Exception):
    """A request the game answered with ok false; the message is its error."""


class Client:
    """One connection to a game's driver socket."""

    def __init__(self, host="127.0.0.1", port=0, timeout=600.0):
        self._socket = socket.create_connection((host, port), timeout=timeout)
        self._reader = self._socket.makefile("r", encoding="utf-8", errors="replace", newline="\n")
        self._next_id = 1

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self._reader.close()
        self._socket.close()

    def send(self, request):
        """Sends one request (a dict) and returns the whole reply (a dict)."""
        request = dict(request)
        if "id" not in request:
            request["id"] = self._next_id
            self._next_id += 1
        self._socket.sendall((json.dumps(request) + "\n").encode("utf-8"))
        line = self._reader.readline()
        if not line:
            raise ConnectionError("the game closed the connection")
        return json.loads(line)

    def call(self, cmd, **args):
        """Sends cmd with its arguments; returns the result, or raises DriverError."""
        reply = self.send(dict(cmd=cmd, **args))
        if not reply.get("ok"):
            raise DriverError(reply.get("error", "no error given"))
        return reply.get("result")


def parse_request(words):
    """A request from command-line words: one JSON object, or a name and name=value pairs."""
    if len(words) == 1 and words[0].lstrip().startswith("{"):
        return json.loads(words[0])
    request = {"cmd": words[0]}
    for word in words[1:]:
        name, sep, value = word.partition("=")
        if not sep:
            raise ValueError(f"expected name=value, got {word!r}")
        try:
            request[name] = json.loads(value)
        except ValueError:
            request[name] = value
    return request


def start_game(zguard, args):
    """Starts zguard with the driver on a free port; returns the process and the port."""
    process = subprocess.Popen([zguard, "--driver", "0", *args], stdout=subprocess.PIPE, text=True)
    first = process.stdout.readline()
    found = re.search(r"127\.0\.0\.1:(\d+)", first)
    if not found:
        process.kill()
        raise RuntimeError(f"zguard did not say where it listens: {first.strip()!r}")
    return process, int(found.group(1))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Send requests to a running zguard's driver.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, help="the port the game's --driver listens on")
    parser.add_argument("--start", action="store_true",
                        help="start the game (in a window) on a free port; arguments after -- go to it")
    parser.add_argument("--zguard", default=os.path.join(here, "..", "build-release", "app", "zguard"),
                        help="the game to start with --start")
    parser.add_argument("request", nargs="*", help="a JSON object, or a command and name=value arguments")
    argv = sys.argv[1:]
    game_args = []
    if "--" in argv:
        game_args = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    args = parser.parse_args(argv)

    process = None
    port = args.port
    if args.start:
        process, port = start_game(args.zguard, game_args)
        print(f"zguard started, driver on port {port}", file=sys.stderr)
    elif port is None:
        parser.error("give --port, or --start to start a game")

    if args.request:
        requests = [parse_request(args.request)]
    else:
        requests = (json.loads(line) for line in sys.stdin if line.strip() and not line.lstrip().startswith("#"))

    code = 0
    with Client(args.host, port) as game:
        for request in requests:
            reply = game.send(request)
            print(json.dumps(reply, ensure_ascii=False), flush=True)
            if not reply.get("ok"):
                code = 1
                break
    if process is not None and not args.request:
        process.wait()
    return code


if __name__ == "__main__":
    sys.exit(main())
