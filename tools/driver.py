#!/usr/bin/env python3
"""Drive a running zguard over its driver socket (docs/driver.md).

A game started with `zguard --driver PORT` listens on 127.0.0.1:PORT for
requests, one JSON object a line, and answers each with one line. Its first
line must be a hello with the token the game wrote to `driver-token` in its
data dir, readable by its user only; this client reads that file itself (from
--data-dir, else the game's default data dir). It needs the Python standard
library only:

    python3 tools/driver.py --port 4567 scene
    python3 tools/driver.py --port 4567 tap path=Canvas/GameUI/btnPlay
    python3 tools/driver.py --port 4567 '{"cmd": "wait", "seconds": 2}'
    python3 tools/driver.py --port 4567 --data-dir /some/dir < tools/examples/first-level.jsonl
    python3 tools/driver.py --start -- --data-dir /some/dir    # starts a window

A request on the command line is a JSON object, or a command name followed by
name=value arguments (a value is read as JSON when it can be, else as text).
With no request given, requests are read from standard input, one a line, with
blank lines and '#' comments skipped. Each reply is printed as it comes; the
exit code is 0 when every request succeeded and 1 at the first that failed.

From Python:

    from driver import Client
    with Client(port=4567, data_dir="/some/dir") as game:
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


def find_data_dir(given=None):
    """The game's data dir, as the game finds it: given, else $XDG_DATA_HOME/zguard, else ~/.local/share/zguard."""
    if given:
        return given
    xdg = os.environ.get("XDG_DATA_HOME", "")
    if xdg.startswith("/"):
        return os.path.join(xdg, "zguard")
    home = os.environ.get("HOME", "")
    if not home:
        raise RuntimeError("no data dir: neither HOME nor XDG_DATA_HOME is set; give --data-dir")
    return os.path.join(home, ".local", "share", "zguard")


def read_token(token_file):
    """The token a game with --driver wrote for its user."""
    try:
        with open(token_file, encoding="ascii") as f:
            return f.read().strip()
    except OSError as e:
        raise RuntimeError(f"cannot read the driver token {token_file} ({e.strerror}); is a game with "
                           "--driver running on that data dir?") from None


class Client:
    """One connection to a game's driver socket, past its hello.

    The token is given, or read from token_file, or from driver-token in the
    data dir (data_dir, else the game's default)."""

    def __init__(self, host="127.0.0.1", port=0, timeout=600.0, token=None, token_file=None, data_dir=None):
        if token is None:
            token = read_token(token_file or os.path.join(find_data_dir(data_dir), "driver-token"))
        self._socket = socket.create_connection((host, port), timeout=timeout)
        self._reader = self._socket.makefile("r", encoding="utf-8", errors="replace", newline="\n")
        self._next_id = 1
        reply = self._exchange({"cmd": "hello", "token": token})
        if not reply.get("ok"):
            self.close()
            raise DriverError(reply.get("error", "the game refused the hello"))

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
        return self._exchange(request)

    def _exchange(self, request):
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
    """Starts zguard with the driver on a free port; returns the process, the port and the token file."""
    process = subprocess.Popen([zguard, "--driver", "0", *args], stdout=subprocess.PIPE, text=True)
    first = process.stdout.readline()
    second = process.stdout.readline()
    port = re.search(r"^zguard: driver listening on 127\.0\.0\.1:(\d+)$", first.rstrip("\n"))
    token_file = re.search(r"^zguard: driver token in (.+)$", second.rstrip("\n"))
    if not port or not token_file:
        process.kill()
        raise RuntimeError(f"zguard did not say where it listens: {(first + second).strip()!r}")
    return process, int(port.group(1)), token_file.group(1)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Send requests to a running zguard's driver.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, help="the port the game's --driver listens on")
    parser.add_argument("--data-dir", help="the game's data dir, where it wrote driver-token "
                        "(default: the game's own default)")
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
    token_file = None
    if args.start:
        process, port, token_file = start_game(args.zguard, game_args)
        print(f"zguard started, driver on port {port}", file=sys.stderr)
    elif port is None:
        parser.error("give --port, or --start to start a game")

    if args.request:
        requests = [parse_request(args.request)]
    else:
        requests = (json.loads(line) for line in sys.stdin if line.strip() and not line.lstrip().startswith("#"))

    code = 0
    try:
        game = Client(args.host, port, token_file=token_file, data_dir=args.data_dir)
    except (RuntimeError, DriverError, OSError) as e:
        print(f"driver.py: {e}", file=sys.stderr)
        return 1
    with game:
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
