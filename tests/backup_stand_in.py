#!/usr/bin/env python3
"""A stand-in for the backup web service, for tests only.

HTTPS on 127.0.0.1 (a free port, printed as the first line of standard output),
with the certificate and key given on the command line. It speaks the service's
protocol under /api/v1, checks the bearer token, keeps backups in memory, hands
out signed download addresses under /files/, and logs every request. Tests steer
it through /_control/ (faults per route, seeded backups, the request log) and can
hold a route's replies until they release them.

It stops by itself when its standard input closes (the test ended) or after ten
minutes at the latest.
"""
import base64
import json
import os
import ssl
import sys
import threading
import time
import uuid
from datetime import datetime, timezone
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import quote, unquote

CERT, KEY, TOKEN = sys.argv[1], sys.argv[2], sys.argv[3]
SIGNATURE = "sig-" + uuid.uuid4().hex

lock = threading.Condition()
backups = {}  # id -> {"data": bytes, "created_at": str}
faults = {}  # route -> fault
held = {}  # route -> requests that a "hold" fault has stopped so far
log = []  # {"method", "path", "authorization", "content_type"}


def entry(backup_id, item):
    size = len(item["data"])
    return {"id": backup_id, "size_bytes": size, "size_mb": round(size / 1048576, 2),
            "created_at": item["created_at"], "file_name": backup_id + ".enc"}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body=b"", content_type="application/json", headers=None):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        if status not in (204, 304):
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if status not in (204, 304) and self.command != "HEAD":
            self.wfile.write(body)
        self.close_connection = True

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def base(self):
        return "https://127.0.0.1:%d" % self.server.server_address[1]

    def route(self):
        raw = self.path.split("?", 1)[0]
        parts = raw.split("/")
        if raw == "/api/v1/backups" and self.command == "GET":
            return "list", None
        if raw == "/api/v1/backups/upload" and self.command == "POST":
            return "upload", None
        if len(parts) == 6 and parts[:4] == ["", "api", "v1", "backups"] and parts[5] == "download" \
                and self.command == "GET":
            return "address", unquote(parts[4])
        if len(parts) == 5 and parts[:4] == ["", "api", "v1", "backups"] and self.command == "DELETE":
            return "delete", unquote(parts[4])
        if len(parts) == 3 and parts[1] == "files" and self.command == "GET":
            return "download", unquote(parts[2])
        return None, None

    def control(self):
        raw = self.path.split("?", 1)[0]
        body = self.read_body()
        req = json.loads(body) if body else {}
        with lock:
            if raw == "/_control/fault":
                faults[req["route"]] = req
                return self.send(200, "null")
            if raw == "/_control/reset":
                faults.clear()
                backups.clear()
                log.clear()
                held.clear()
                lock.notify_all()
                return self.send(200, "null")
            if raw == "/_control/held":
                # Answers once that many requests of the route are being held.
                lock.wait_for(lambda: held.get(req["route"], 0) >= req["count"], timeout=120)
                return self.send(200, json.dumps(held.get(req["route"], 0)))
            if raw == "/_control/release":
                (faults.get(req["route"]) or {}).pop("hold", None)
                lock.notify_all()
                return self.send(200, "null")
            if raw == "/_control/seed":
                backups[req["id"]] = {"data": base64.b64decode(req["data_b64"]),
                                      "created_at": req.get("created_at", "2026-12-01T10:00:00Z")}
                return self.send(200, "null")
            if raw == "/_control/log":
                return self.send(200, json.dumps(log))
            if raw.startswith("/_control/data/"):
                item = backups.get(unquote(raw[len("/_control/data/"):]))
                if item is None:
                    return self.send(404, "null")
                return self.send(200, json.dumps(base64.b64encode(item["data"]).decode()))
        self.send(404, "null")

    def handle_any(self):
        if self.path.startswith("/_control/"):
            return self.control()
        name, backup_id = self.route()
        with lock:
            log.append({"method": self.command, "path": self.path,
                        "authorization": self.headers.get("Authorization"),
                        "content_type": self.headers.get("Content-Type")})
            fault = dict(faults.get(name) or {})
        body = self.read_body() if self.command == "POST" else b""
        if fault.get("hold"):
            # The reply waits until the test releases the route, however long that is.
            with lock:
                held[name] = held.get(name, 0) + 1
                lock.notify_all()
                lock.wait_for(lambda: not (faults.get(name) or {}).get("hold"), timeout=600)
        if fault.get("delay"):
            time.sleep(fault["delay"])
        if name is None:
            return self.send(404, "no such route", "text/plain")
        if name != "download" and self.headers.get("Authorization") != "Bearer " + TOKEN:
            return self.send(401, '{"error":"unauthorized"}')
        if "zeros" in fault:
            # A reply of that many zero bytes, made as it is sent: larger than memory if need be.
            left = fault["zeros"]
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(left))
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = bytes(1 << 20)
            try:
                while left > 0:
                    self.wfile.write(chunk[:min(left, len(chunk))])
                    left -= len(chunk)
            except OSError:
                pass  # the client gave up, as it should
            self.close_connection = True
            return
        if "status" in fault or "body" in fault or "body_b64" in fault or "location" in fault:
            data = base64.b64decode(fault["body_b64"]) if "body_b64" in fault else fault.get("body", "")
            if "repeat" in fault:
                data = data * fault["repeat"]
            headers = {"Location": fault["location"]} if "location" in fault else None
            return self.send(fault.get("status", 200), data, fault.get("content_type", "text/plain"), headers)
        with lock:
            if name == "list":
                items = [entry(k, v) for k, v in backups.items()]
                return self.send(200, json.dumps({"backups": items, "count": len(items)}))
            if name == "upload":
                if self.headers.get("Content-Type") != "application/octet-stream":
                    return self.send(415, "wrong content type", "text/plain")
                new_id = str(uuid.uuid4())
                backups[new_id] = {"data": body,
                                   "created_at": datetime.now(timezone.utc).isoformat()}
                return self.send(201, json.dumps(entry(new_id, backups[new_id])))
            if name == "address":
                if backup_id not in backups:
                    return self.send(404, '{"error":"not found"}')
                url = fault.get("download_url") or "%s/files/%s?signature=%s" % (
                    self.base(), quote(backup_id, safe=""), SIGNATURE)
                return self.send(200, json.dumps({"download_url": url.replace("{base}", self.base())}))
            if name == "download":
                if self.path.split("?", 1)[-1] != "signature=" + SIGNATURE:
                    return self.send(403, "forbidden", "text/plain")
                item = backups.get(backup_id)
                if item is None:
                    return self.send(404, "no such file", "text/plain")
                return self.send(200, item["data"], "application/octet-stream")
            if name == "delete":
                if backups.pop(backup_id, None) is None:
                    return self.send(404, '{"error":"not found"}')
                return self.send(204)

    do_GET = do_POST = do_DELETE = do_PUT = handle_any


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up early (size limits, time limits) are expected


def main():
    server = Server(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(CERT, KEY)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)

    def watch_stdin():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    threading.Timer(600, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
