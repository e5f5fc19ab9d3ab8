"""A scripted web server for the image-host and version-check tests, on 127.0.0.1 at a port the
system chooses.

Usage: web_server.py FOLDER [CERTIFICATE KEY]
With a certificate and its key it speaks HTTPS, otherwise plain HTTP; HTTP/1.1 either way, so a
client's "Expect: 100-continue" is answered. It prints its port on the first line of standard output
and runs until it is ended.

Every request is recorded, before it is answered, as one JSON line appended to FOLDER/requests.jsonl:
the request line, the headers in order and the body in base64. The answer follows FOLDER/reply.json,
read afresh for each request (a 200 with an empty body when it is missing):
  {"status": 200, "body": "...", "content_type": "text/plain", "mode": "normal"}
mode "cut" announces a body longer than it sends and closes the connection; "silent" never answers.
"""
import base64
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FOLDER = sys.argv[1]
LOCK = threading.Lock()


def reply_script():
    try:
        with open(os.path.join(FOLDER, "reply.json"), encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        sys.stderr.write("%s\n" % (format % args))

    def record(self, body):
        line = json.dumps({
            "request_line": self.requestline,
            "headers": [[name, value] for name, value in self.headers.items()],
            "body": base64.b64encode(body).decode("ascii"),
        })
        with LOCK, open(os.path.join(FOLDER, "requests.jsonl"), "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self.record(body)
        script = reply_script()
        mode = script.get("mode", "normal")
        if mode == "silent":
            time.sleep(120)
            self.close_connection = True
            return
        payload = script.get("body", "").encode("utf-8")
        self.send_response(script.get("status", 200))
        self.send_header("Content-Type", script.get("content_type", "text/plain"))
        if mode == "cut":
            self.send_header("Content-Length", str(len(payload) + 1000))
            self.end_headers()
            self.wfile.write(payload)
            self.wfile.flush()
            self.close_connection = True
            return
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    do_GET = answer
    do_POST = answer


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) >= 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
