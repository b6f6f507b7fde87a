"""Fuzzes the report intake for a fixed time: mutations of the seed reports in
corpus/report/ go through the decoder, the store (a scratch SQLite database)
and the studio's report page. The decoder may only return a report or refuse
it; a stored report's page must show every tag the input carried escaped.
Any other outcome stops the run, leaves the input in the findings folder and
exits with status 1.

    /usr/bin/python3 services/tests/fuzz_report.py [--seconds N] [--findings DIR] [--seed N]
"""

from __future__ import annotations

import argparse
import os
import random
import shutil
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from gloob_studio import report as codec  # noqa: E402
from gloob_studio.app import Config, create_app  # noqa: E402

TOKENS = [b"<USER>", b"</USER>", b"</ERRORREPORT>", b"<STACKWALK>", b"</STACKWALK>", b"<MODULES>", b"%3c", b"%3e",
          b"%", b"%00", b"\x00", b"\xff", b"<script>", b"'", b";", b"0001=", b"FFFF:FFFFFFFF", b"<BUILD_ID>"]


def mutate(rng: random.Random, data: bytes) -> bytes:
    out = bytearray(data)
    for _ in range(rng.randint(1, 10)):
        op = rng.randrange(6)
        at = rng.randrange(len(out) + 1)
        if op == 0 and out:
            del out[at % len(out):at % len(out) + rng.randint(1, 16)]
        elif op == 1:
            out.insert(at, rng.randrange(256))
        elif op == 2 and out:
            out[at % len(out)] = rng.randrange(256)
        elif op == 3:
            out[at:at] = rng.choice(TOKENS)
        elif op == 4 and out:
            start = rng.randrange(len(out))
            out[at:at] = out[start:start + rng.randint(1, 64)]
        else:
            out[at:at] = out[at:at + rng.randint(1, 32)] * rng.randint(1, 8)
    return bytes(out[:codec.MAX_QUERY_BYTES + 64])


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--findings", default=os.path.join(tempfile.gettempdir(), "gloob-studio-findings"))
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    corpus_dir = os.path.join(HERE, "corpus", "report")
    seeds = [open(os.path.join(corpus_dir, n), "rb").read() for n in sorted(os.listdir(corpus_dir))]
    rng = random.Random(args.seed)
    scratch = tempfile.mkdtemp(prefix="gloob-studio-fuzz.")
    app = create_app(Config(data_dir=scratch, token="fuzz", report_burst=0, retention_days=0))
    client = app.test_client()
    store = app.extensions["gloob_store"]
    runs = stored = 0
    deadline = time.monotonic() + args.seconds
    while time.monotonic() < deadline:
        data = mutate(rng, rng.choice(seeds))
        runs += 1
        try:
            try:
                parsed = codec.decode(data)
            except codec.ReportError:
                continue
            saved = store.add_report(parsed)
            stored += 1
            page = client.get(f"/studio/reports/{saved.id}", headers={"Authorization": "Bearer fuzz"})
            html = page.get_data(as_text=True)
            if page.status_code != 200 or "<script>" in html or "<USER>" in html:
                raise AssertionError(f"report page status {page.status_code} or an unescaped tag")
            if len(seeds) < 64 and rng.random() < 0.01:
                seeds.append(data)   # keep some decodable inputs to mutate further
        except Exception:
            os.makedirs(args.findings, exist_ok=True)
            path = os.path.join(args.findings, f"report-{args.seed}-{runs}")
            with open(path, "wb") as f:
                f.write(data)
            traceback.print_exc()
            print(f"fuzz_report: finding after {runs} runs (seed {args.seed}); input in {path}", file=sys.stderr)
            return 1
    print(f"fuzz_report: {runs} runs, {stored} stored, no finding (seed {args.seed}, {args.seconds:g} s)")
    store.db.close()
    shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
