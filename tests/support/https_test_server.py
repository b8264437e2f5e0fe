#!/usr/bin/env python3
"""A loopback HTTPS server for tests of the programs that upload and download.

It listens on 127.0.0.1 at a free port with a certificate made for this run (names
localhost and 127.0.0.1), answers every request as told, and logs each request.

    https_test_server.py DIR [--answer A] [--body FILE]

DIR receives, once the server listens: "ca.pem" (the certificate to trust), "port" (the
port in decimal), and for request N (from 1) "request-N.json" (method, path, headers as a
list of [name, value]) and "request-N.body" (the body's bytes), each written whole before
it appears. A file "DIR/answer" read at each request overrides --answer, so a test can
change the answer while the server runs.

Answers: a status code (200, 204, 302, 401, 500, ...); "stall" (take the request and
answer nothing for 60 s); "cut" (promise a 100-byte body, send 10 bytes, close).
The body of a status answer is FILE's bytes when --body is given, else empty.
"""
import http.server
import json
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import time


def write_whole(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that fails the handshake (as it should without our certificate) is
        # what some tests want; nothing to report.
        pass


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    folder = args[0]
    answer = "200"
    body_file = None
    i = 1
    while i < len(args):
        if args[i] == "--answer" and i + 1 < len(args):
            answer = args[i + 1]
            i += 2
        elif args[i] == "--body" and i + 1 < len(args):
            body_file = args[i + 1]
            i += 2
        else:
            print("unknown argument " + args[i], file=sys.stderr)
            return 2
    os.makedirs(folder, exist_ok=True)
    cert = os.path.join(folder, "ca.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", key, "-out", cert + ".tmp", "-days", "2", "-subj", "/CN=localhost",
         "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.replace(cert + ".tmp", cert)

    counter = [0]
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def setup(self):
            # The handshake runs here, in the request's thread, so a slow or failing client
            # holds up no other.
            self.request.do_handshake()
            super().setup()

        def log_message(self, *a):
            pass

        def current_answer(self):
            try:
                with open(os.path.join(folder, "answer")) as f:
                    text = f.read().strip()
                    if text:
                        return text
            except OSError:
                pass
            return answer

        def handle_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            data = self.rfile.read(length) if length > 0 else b""
            with lock:
                counter[0] += 1
                n = counter[0]
            meta = {"method": self.command, "path": self.path,
                    "headers": [[k, v] for k, v in self.headers.items()]}
            write_whole(os.path.join(folder, "request-%d.body" % n), data)
            write_whole(os.path.join(folder, "request-%d.json" % n), json.dumps(meta).encode())
            a = self.current_answer()
            if a == "stall":
                time.sleep(60)
                return
            if a == "cut":
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.write(b"0123456789")
                self.wfile.flush()
                self.close_connection = True
                return
            payload = b""
            if body_file:
                with open(body_file, "rb") as f:
                    payload = f.read()
            code = int(a)
            self.send_response(code)
            if code == 302:
                self.send_header("Location", "/elsewhere")
            if code != 204:
                self.send_header("Content-Length", str(len(payload)))
            self.end_headers()
            if code != 204 and payload:
                self.wfile.write(payload)

        do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = handle_any

    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    write_whole(os.path.join(folder, "port"), str(server.server_address[1]).encode())
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
