#!/usr/bin/env python3
"""Serves the web build's folder on 127.0.0.1 for ./play --web and the
browser tests: static files, with the two headers a host of the game should
send (docs/web.md): .wasm as application/wasm, and sw.js and the page
revalidated on every load (Cache-Control: no-cache), so a new build is seen
at once. Loopback only: it is a developer's server, not a host.

  tools/serve_web.py DIR [--port N]    prints the address, then serves until killed

Quiet: no line per request, only errors.
"""
import argparse
import functools
import http.server
import sys

REVALIDATE = {"/", "/index.html", "/sw.js", "/build.js", "/manifest.webmanifest"}


class Handler(http.server.SimpleHTTPRequestHandler):
    # Keep-alive: a page load is a dozen requests.
    protocol_version = "HTTP/1.1"
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".jsonl": "application/jsonl",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        if self.path.split("?", 1)[0] in REVALIDATE:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass

    def log_error(self, format, *args):
        # A missing file is the browser's business (it says so itself).
        if args and str(args[0]).startswith("404"):
            return
        sys.stderr.write("serve_web: %s\n" % (format % args))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that drops a connection mid-file is not a server fault.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description="Serve the web build on 127.0.0.1.")
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8000)
    args = parser.parse_args()
    try:
        server = Server(("127.0.0.1", args.port), functools.partial(Handler, directory=args.dir))
    except OSError as e:
        sys.exit("serve_web: cannot listen on 127.0.0.1:%d: %s" % (args.port, e.strerror or e))
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
