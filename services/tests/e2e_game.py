"""The whole crash loop with the real game: under a private X server the game
faults on purpose, its report window sends the report to a studio service on
a loopback port (player's clicks made with xdotool), the service stores it
symbolised, and a headless browser shows the studio's page, whose DOM must
name the function that faulted. Also the update check against the same
service. Screenshots go to the output folder for a person to look at.

    /usr/bin/python3 services/tests/e2e_game.py --game build/bin/gloob --out build/e2e-studio
"""

from __future__ import annotations

import argparse
import http.client
import http.server
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVICES = os.path.dirname(HERE)
sys.path.insert(0, SERVICES)

from gloob_studio.db import Database  # noqa: E402

TOKEN = "e2e-" + os.urandom(8).hex()


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(predicate, seconds: float, what: str):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


class Xvfb:
    def __init__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten",
                                      "tcp", "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        self.pipe = read   # kept open: closing it early can end the server
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        os.close(self.pipe)


def xdotool(env, *args) -> str:
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=20).stdout.strip()


def screenshot(env, window: str, path: str):
    subprocess.run(["import", "-window", window, path], env=env, timeout=30, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def bearer_proxy(service_port: int) -> tuple[http.server.ThreadingHTTPServer, int]:
    """A loopback proxy that adds the studio token, so the browser needs no sign-in."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            conn = http.client.HTTPConnection("127.0.0.1", service_port, timeout=20)
            conn.request("GET", self.path, headers={"Authorization": "Bearer " + TOKEN})
            answer = conn.getresponse()
            body = answer.read()
            self.send_response(answer.status)
            for key, value in answer.getheaders():
                if key.lower() not in ("transfer-encoding", "connection", "content-length"):
                    self.send_header(key, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, server.server_address[1]


def chromium(*args) -> subprocess.CompletedProcess:
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        raise RuntimeError("chromium is not installed")
    profile = tempfile.mkdtemp(prefix="gloob-e2e-chromium.")
    try:
        return subprocess.run([browser, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                               "--user-data-dir=" + profile, *args], capture_output=True, text=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--expect-function", default="CrashOnPurpose")
    args = parser.parse_args()
    game = os.path.abspath(args.game)
    os.makedirs(args.out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="gloob-e2e.")
    studio_data = os.path.join(scratch, "studio")
    game_data = os.path.join(scratch, "game")
    os.makedirs(os.path.join(game_data, "Profiles"))
    version = subprocess.run([game, "--version"], capture_output=True, text=True).stdout.split()[-1]
    database = f"sqlite:///{studio_data}/studio.db"

    def studio_cli(*cli):
        return subprocess.run(["/usr/bin/python3", "-m", "gloob_studio", "--data", studio_data, *cli], cwd=SERVICES,
                              check=True, capture_output=True, text=True).stdout

    studio_cli("symbols", "add", game, "--version", version)
    port = free_port()
    service = subprocess.Popen(["/usr/bin/python3", "-m", "gloob_studio", "--data", studio_data, "serve", "--port",
                                str(port)], cwd=SERVICES, env=dict(os.environ, GLOOB_STUDIO_TOKEN=TOKEN),
                               stdout=subprocess.DEVNULL)
    xvfb = Xvfb()
    env = dict(os.environ, DISPLAY=xvfb.display, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    game_proc = None
    failures = []
    try:
        wait_for(lambda: _connects(port), 20, "the studio service")
        with open(os.path.join(game_data, "Profiles", "config.cfg"), "w") as cfg:
            cfg.write(f"App::ReportHost=127.0.0.1:{port}\nApp::UpdateHost=127.0.0.1:{port}\nDX::SafeMode=true\n")

        # ---- a crash, reported through the real report window ----
        # The game and the report process it starts write their log lines to this file.
        game_log = open(os.path.join(args.out, "crash-run.log"), "w")
        game_proc = subprocess.Popen([game, "--data", game_data, "--silent", "-crash"], cwd=os.path.dirname(game),
                                     env=env, stdout=subprocess.DEVNULL, stderr=game_log)
        window = wait_for(lambda: xdotool(env, "search", "--name", "Unexpected Error").split("\n")[0], 60,
                          "the report window")
        time.sleep(0.5)
        screenshot(env, window, os.path.join(args.out, "report-window.png"))
        send_x, send_y = 10 + (500 // 2 - 15) // 2, 385 + 15
        xdotool(env, "mousemove", "--window", window, str(send_x), str(send_y), "click", "1")   # Send Report
        time.sleep(0.5)
        xdotool(env, "type", "--window", window, "I slid a row <b>fast</b> & it froze")
        screenshot(env, window, os.path.join(args.out, "report-describe.png"))
        xdotool(env, "mousemove", "--window", window, str(send_x), str(send_y), "click", "1")   # Send Now
        db = Database(database)
        wait_for(lambda: db.one("SELECT COUNT(*) FROM reports")[0] == 1, 30, "the report at the service")
        time.sleep(1.5)
        screenshot(env, window, os.path.join(args.out, "report-sent.png"))
        xdotool(env, "mousemove", "--window", window, str(255 + (500 // 2 - 15) // 2), str(send_y), "click", "1")
        wait_for(lambda: not xdotool(env, "search", "--name", "Unexpected Error"), 30, "the report window to close")
        game_log.close()
        if "Crash report: sent" not in _read(game_log.name):
            failures.append("the report window did not show the success text (no 'Crash report: sent' logged)")

        # ---- the studio's page in a real browser ----
        proxy, proxy_port = bearer_proxy(port)
        group_id = db.one("SELECT id FROM crash_groups")[0]
        url = f"http://127.0.0.1:{proxy_port}/studio/groups/{group_id}"
        dom = chromium("--dump-dom", url).stdout
        chromium("--window-size=1280,900", "--screenshot=" + os.path.join(args.out, "studio-group.png"), url)
        chromium("--window-size=1280,700", "--screenshot=" + os.path.join(args.out, "studio-crashes.png"),
                 f"http://127.0.0.1:{proxy_port}/studio/")
        top = re.search(r'<td class="fn">\s*([^<\s][^<]*)', dom)
        if not top or args.expect_function not in top.group(1):
            failures.append(f"the studio page's top frame is {top.group(1).strip() if top else 'missing'!r},"
                            f" not {args.expect_function}")
        if "I slid a row &lt;b&gt;fast&lt;/b&gt; &amp; it froze" not in dom:
            failures.append("the player's description is not on the page, escaped")
        proxy.shutdown()

        # ---- the update check, through the options' button ----
        for label, expected in (("none", "Update check: no new version"),
                                ("newer", "Update check: a new version at https://example.org/gloob-99.0")):
            if label == "newer":
                studio_cli("release", "add", "99.0", "https://example.org/gloob-99.0")
            log = update_check(game, port, os.path.join(args.out, f"update-{label}.png"))
            if expected not in log:
                failures.append(f"update check ({label}): expected {expected!r}, the game said: {log.strip()}")
    finally:
        if game_proc and game_proc.poll() is None:
            game_proc.kill()
        service.terminate()
        service.wait(timeout=10)
        xvfb.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    print(f"end to end: {'failed' if failures else 'passed'}; screenshots in {args.out}")
    return 1 if failures else 0


def update_check(game: str, port: int, shot: str) -> str:
    """Clicks through the title, the main menu's Options and the update button
    of a headless game whose settings name the local service, waits, and
    photographs the answer; returns what the game logged."""
    data = tempfile.mkdtemp(prefix="gloob-e2e-update.")
    os.makedirs(os.path.join(data, "Profiles"))
    with open(os.path.join(data, "Profiles", "config.cfg"), "w") as cfg:
        cfg.write(f"Profiles=Tester\nCurrentProfile=Tester\nApp::UpdateHost=127.0.0.1:{port}\n")
    script = os.path.join(data, "steps.txt")
    with open(script, "w") as f:
        # The title's play button, the menu's Options, its update button; the
        # answer comes from a loopback service within milliseconds.
        f.write(f"5 click 400 476\n70 click 68 460\n150 click 405 431\n3000 shot {shot}\n")
    run = subprocess.run([game, "--headless", "--data", data, "--script", script], cwd=os.path.dirname(game),
                         capture_output=True, text=True, timeout=300)
    shutil.rmtree(data, ignore_errors=True)
    return run.stdout + run.stderr


def _connects(port: int) -> bool:
    try:
        socket.create_connection(("127.0.0.1", port), timeout=0.5).close()
        return True
    except OSError:
        return False


def _read(path: str) -> str:
    try:
        with open(path, encoding="latin-1") as f:
            return f.read()
    except OSError:
        return ""


if __name__ == "__main__":
    sys.exit(main())
