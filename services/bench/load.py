"""How many crash reports a second the intake takes on this machine, and that
none is lost: starts the service on a loopback port with the given database,
sends reports from several threads for a bounded time, then compares the
count of answers "OK" with the count stored.

    /usr/bin/python3 services/bench/load.py [--database URL] [--seconds N] [--threads N]

Sends traffic to 127.0.0.1 only and stops by itself.
"""

from __future__ import annotations

import argparse
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests"))

from gamewire import report_body, report_query  # noqa: E402
from gloob_studio.db import Database  # noqa: E402


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--database", help="database URL; default: SQLite in a scratch folder")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--most", type=int, default=50_000, help="stop after this many reports in all")
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="gloob-studio-load.")
    database = args.database or f"sqlite:///{scratch}/studio.db"
    port = free_port()
    env = dict(os.environ, GLOOB_STUDIO_REPORT_BURST="0", GLOOB_STUDIO_TOKEN="load")
    server = subprocess.Popen([sys.executable, "-m", "gloob_studio", "--data", scratch, "--database", database,
                               "serve", "--port", str(port), "--threads", str(args.threads)],
                              cwd=os.path.join(os.path.dirname(__file__), ".."), env=env,
                              stdout=subprocess.DEVNULL)
    try:
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
                break
            except OSError:
                time.sleep(0.1)
        before = Database(database).one("SELECT COUNT(*) FROM reports")[0]
        ok = [0] * args.threads
        failed = [0] * args.threads
        deadline = time.monotonic() + args.seconds
        budget = threading.Semaphore(args.most)

        def sender(index: int):
            conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            n = 0
            while time.monotonic() < deadline and budget.acquire(blocking=False):
                n += 1
                query = report_query(report_body(frames=((1, 0x1000 + (index * 7 + n) % 50),)),
                                     user=b"load %d %d" % (index, n))
                try:
                    conn.request("GET", "/cgi-bin/errorreport.cgi?" + query.decode("latin-1"))
                    answer = conn.getresponse().read()
                    if answer.startswith(b"<RESULT>OK</RESULT>"):
                        ok[index] += 1
                    else:
                        failed[index] += 1
                except (OSError, http.client.HTTPException):
                    failed[index] += 1
                    conn.close()
                    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
            conn.close()

        start = time.monotonic()
        threads = [threading.Thread(target=sender, args=(i,)) for i in range(args.threads)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        elapsed = time.monotonic() - start
        stored = Database(database).one("SELECT COUNT(*) FROM reports")[0] - before
        engine = database.split(":", 1)[0]
        print(f"{engine}: {sum(ok)} reports in {elapsed:.1f} s = {sum(ok) / elapsed:.0f} reports/s"
              f" ({args.threads} senders); answered OK {sum(ok)}, stored {stored}, failed {sum(failed)}")
        return 0 if stored == sum(ok) and sum(failed) == 0 else 1
    finally:
        server.terminate()
        server.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
