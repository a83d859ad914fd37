#!/usr/bin/env python3
"""A stand-in for the GPU-database service, on 127.0.0.1: prints each request it receives and
answers every one with the submit id 1 between square brackets ("[1]").

    python3 demos/gpudb/stand_in_server.py 8080
"""
import http.server
import sys


class StandIn(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8", "replace")
        print(f"{self.requestline}\n{self.headers}{body}\n", flush=True)
        answer = b"[1]"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def do_GET(self):
        print(self.requestline, flush=True)
        page = b"<html><body>GPU database stand-in: " + self.path.encode("utf-8", "replace") + b"</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)


if __name__ == "__main__":
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8080
    http.server.HTTPServer(("127.0.0.1", port), StandIn).serve_forever()
