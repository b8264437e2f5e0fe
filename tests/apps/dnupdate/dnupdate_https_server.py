#!/usr/bin/env python3
"""Loopback HTTPS server for the updater's tests.

Serves the files below --root on 127.0.0.1 only, on a free port that it prints as the first
line of its output, and appends "GET <path>" to --log for every request. A file may come
with a sidecar "<file>.route" (JSON) that changes how it is sent:
  {"status": 404}             answer with that status and no body
  {"cut": N}                  announce the whole length, send N bytes, then close
  {"delay": S, "chunk": N}    send N bytes every S seconds
  {"length": N}               announce N as the length instead of the real one
  {"redirect": URL}           answer 302 with URL as the Location
It ends on SIGTERM, or by itself after --lifetime seconds.
"""
import argparse
import http.server
import json
import os
import signal
import socketserver
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        with open(self.server.log_path, "a") as log:
            log.write("GET %s\n" % self.path)
        path = self.path.split("?", 1)[0]
        local = os.path.realpath(os.path.join(self.server.root, path.lstrip("/")))
        if not local.startswith(self.server.root + os.sep) or not os.path.isfile(local):
            self.send_error_body(404)
            return
        route = {}
        if os.path.isfile(local + ".route"):
            with open(local + ".route") as f:
                route = json.load(f)
        if "status" in route:
            self.send_error_body(route["status"])
            return
        if "redirect" in route:
            self.send_response(302)
            self.send_header("Location", route["redirect"])
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            return
        with open(local, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(route.get("length", len(body))))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            if "cut" in route:
                self.wfile.write(body[: route["cut"]])
                self.wfile.flush()
            elif "delay" in route:
                chunk = route.get("chunk", 1024)
                for i in range(0, len(body), chunk):
                    self.wfile.write(body[i : i + chunk])
                    self.wfile.flush()
                    time.sleep(route["delay"])
            else:
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        self.close_connection = True

    def send_error_body(self, status):
        self.send_response(status)
        self.send_header("Content-Length", "0")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--lifetime", type=float, default=120)
    parser.add_argument("--plain", action="store_true", help="plain HTTP, no TLS")
    args = parser.parse_args()

    server = Server(("127.0.0.1", 0), Handler)
    server.root = os.path.realpath(args.root)
    server.log_path = args.log
    if not args.plain:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)

    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    threading.Timer(args.lifetime, server.shutdown).start()
    print(server.server_address[1], flush=True)
    server.serve_forever()
    os._exit(0)


if __name__ == "__main__":
    sys.exit(main())
