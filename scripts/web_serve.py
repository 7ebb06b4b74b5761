#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 (never on other addresses), as a static host
would: the right types for WebAssembly and the manifest, nothing kept in the
browser's HTTP cache (the service worker keeps the site), or, with
--cache-seconds, each file kept that long as many hosts allow. Prints the
URL, then serves until stopped, or for --seconds at most.

usage: web_serve.py DIR [--port N] [--seconds S] [--cache-seconds S]   (port 0: any free port)
"""
import argparse
import functools
import http.server
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                             ".js": "text/javascript", ".data": "application/octet-stream",
                             ".svg": "image/svg+xml"})

    cache_seconds = 0

    def end_headers(self):
        kept = "max-age=%d" % self.cache_seconds if self.cache_seconds > 0 else "no-cache"
        self.send_header("Cache-Control", kept)
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    p = argparse.ArgumentParser()
    p.add_argument("dir")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--seconds", type=float, default=0)
    p.add_argument("--cache-seconds", type=int, default=0)
    a = p.parse_args()
    Handler.cache_seconds = a.cache_seconds
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), functools.partial(Handler, directory=a.dir))
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    if a.seconds > 0:
        threading.Timer(a.seconds, server.shutdown).start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    sys.exit(main())
