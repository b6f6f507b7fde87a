"""The web service: the two endpoints the game calls, open to anyone, and the
studio's pages under /studio/, open only with the studio token."""

from __future__ import annotations

import datetime
import hashlib
import hmac
import os
import threading
import time

from flask import Flask, Response, abort, g, redirect, render_template, request, session, url_for

from . import replay
from . import report as report_codec
from .db import Database, TransientError, sqlite_url
from .ratelimit import RateLimiter
from .store import Store

UPDATE_PATH = "/win32updatecheck2.php"
REPORT_PATH = "/cgi-bin/errorreport.cgi"


class Config:
    """Settings of one service process; every field has an environment variable."""

    def __init__(self, data_dir: str | None = None, database_url: str | None = None, token: str | None = None,
                 report_burst: int | None = None, report_interval: float | None = None,
                 retention_days: float | None = None, behind_proxy: bool | None = None,
                 games: dict[str, str] | None = None, replay_seconds: float | None = None):
        env = os.environ
        self.data_dir = data_dir or env.get("GLOOB_STUDIO_DATA") or os.path.join(
            env.get("XDG_STATE_HOME") or os.path.expanduser("~/.local/state"), "gloob-studio")
        self.database_url = database_url or env.get("GLOOB_STUDIO_DATABASE") or sqlite_url(self.data_dir)
        self.token = token if token is not None else env.get("GLOOB_STUDIO_TOKEN", "")
        self.report_burst = report_burst if report_burst is not None else int(env.get("GLOOB_STUDIO_REPORT_BURST", "20"))
        self.report_interval = report_interval if report_interval is not None else float(
            env.get("GLOOB_STUDIO_REPORT_INTERVAL", "6"))
        self.retention_days = retention_days if retention_days is not None else float(
            env.get("GLOOB_STUDIO_RETENTION_DAYS", "180"))
        self.behind_proxy = behind_proxy if behind_proxy is not None else env.get("GLOOB_STUDIO_BEHIND_PROXY") == "1"
        # The game of each version, to replay the journals of its crash reports:
        # "VERSION=/path/to/gloob;VERSION=..." (none: reports are kept, not replayed).
        self.games = games if games is not None else replay.parse_games(env.get("GLOOB_STUDIO_GAMES", ""))
        self.replay_seconds = replay_seconds if replay_seconds is not None else float(
            env.get("GLOOB_STUDIO_REPLAY_SECONDS", str(replay.DEFAULT_TIME_LIMIT)))


def create_app(config: Config | None = None) -> Flask:
    config = config or Config()
    os.makedirs(config.data_dir, exist_ok=True)
    app = Flask(__name__, static_url_path="/studio/static")
    db = Database(config.database_url)
    db.migrate()
    store = Store(db)
    limiter = RateLimiter(config.report_burst, config.report_interval)
    app.config.update(
        SECRET_KEY=_derive(config.token, "session") if config.token else os.urandom(32),
        SESSION_COOKIE_HTTPONLY=True,
        SESSION_COOKIE_SAMESITE="Strict",
        SESSION_COOKIE_PATH="/studio/",
        MAX_CONTENT_LENGTH=64 * 1024,
    )
    replayer = replay.Replayer(store, config.games, config.replay_seconds)
    app.extensions["gloob_store"] = store
    app.extensions["gloob_replayer"] = replayer
    app.extensions["gloob_config"] = config
    if config.behind_proxy:
        from werkzeug.middleware.proxy_fix import ProxyFix
        app.wsgi_app = ProxyFix(app.wsgi_app, x_for=1, x_proto=1, x_host=1)

    _start_pruning(store, config)

    @app.teardown_appcontext
    def _close(_error):
        pass  # connections are per thread and reused

    # ---- what the game calls ----

    @app.get(UPDATE_PATH)
    def update_check():
        product = request.args.get("prod", "")
        version = request.args.get("ver", "")
        if not product or not version or len(product) > 64 or len(version) > 64:
            return _plain("1\r\n", 400)
        newest = store.newest_release_after(product, version)
        if newest is None:
            return _plain("1\r\n")
        return _plain("0\r\n" + newest["download_url"] + "\r\n")

    @app.get(REPORT_PATH)
    def report_intake():
        allowed, wait = limiter.allow(request.remote_addr or "")
        if not allowed:
            response = _plain("<RESULT>busy</RESULT>\r\nToo many reports from this address; try again later.\r\n", 429)
            response.headers["Retry-After"] = str(wait)
            return response
        raw = request.query_string
        if len(raw) > report_codec.MAX_QUERY_BYTES:
            return _plain("<RESULT>too large</RESULT>\r\n", 414)
        try:
            parsed = report_codec.decode(raw)
        except report_codec.ReportError as error:
            return _plain(f"<RESULT>invalid</RESULT>\r\n{error}\r\n", 400)
        try:
            stored = store.add_report(parsed)
        except TransientError:
            # The game sends again at once on "retry": only for a store that is briefly unavailable.
            return _plain("<RESULT>retry</RESULT>\r\n", 503)
        if parsed.journal:
            # The game that crashed is played again in the background: does the fault come back?
            replayer.submit(stored.id)
        return _plain("<RESULT>OK</RESULT>\r\n")

    @app.get("/healthz")
    def health():
        db.one("SELECT 1")
        return _plain("ok\n")

    # ---- the studio ----

    def signed_in() -> bool:
        if not config.token:
            return False
        header = request.headers.get("Authorization", "")
        if header.startswith("Bearer ") and hmac.compare_digest(header[7:].encode(), config.token.encode()):
            g.by_bearer = True
            return True
        return session.get("studio") == _derive(config.token, "signed-in")

    @app.before_request
    def guard_studio():
        path = request.path
        if not path.startswith("/studio") or path.startswith("/studio/static/") or path == "/studio/login":
            return None
        if not signed_in():
            if request.headers.get("Authorization") or request.method != "GET":
                abort(401)
            return redirect(url_for("login", next=path if path.startswith("/studio/") else "/studio/"))
        if request.method == "POST" and not g.get("by_bearer"):
            token = request.form.get("csrf", "")
            if not hmac.compare_digest(token.encode(), _csrf(config).encode()):
                abort(403)
        return None

    @app.context_processor
    def helpers():
        return {"csrf": _csrf(config) if config.token else "", "when": _when}

    @app.route("/studio/login", methods=["GET", "POST"])
    def login():
        error = ""
        if not config.token:
            return render_template("login.html", error="The studio token is not set on this server "
                                   "(GLOOB_STUDIO_TOKEN).", disabled=True), 503
        if request.method == "POST":
            given = request.form.get("token", "")
            if hmac.compare_digest(given.encode(), config.token.encode()):
                session.clear()
                session["studio"] = _derive(config.token, "signed-in")
                target = request.args.get("next", "/studio/")
                if not target.startswith("/studio/") or target.startswith("//"):
                    target = "/studio/"
                return redirect(target)
            time.sleep(0.5)  # slows down guessing
            error = "That is not the studio token."
        return render_template("login.html", error=error, disabled=False), (401 if error else 200)

    @app.post("/studio/logout")
    def logout():
        session.clear()
        return redirect(url_for("login"))

    @app.get("/studio/")
    def crash_groups():
        return render_template("groups.html", groups=store.groups(), total=store.count_reports())

    @app.get("/studio/groups/<int:group_id>")
    def crash_group(group_id: int):
        group = store.group(group_id)
        if group is None:
            abort(404)
        return render_template("group.html", group=group)

    @app.get("/studio/reports/<int:report_id>")
    def crash_report(report_id: int):
        item = store.report(report_id)
        if item is None:
            abort(404)
        return render_template("report.html", report=item)

    @app.get("/studio/releases")
    def releases():
        return render_template("releases.html", releases=store.releases(), error="")

    @app.post("/studio/releases")
    def add_release():
        form = request.form
        try:
            if form.get("action") == "remove":
                store.remove_release(form.get("product", ""), form.get("version", ""))
            else:
                store.add_release(form.get("product", "Gloob").strip(), form.get("version", "").strip(),
                                  form.get("download_url", "").strip(), form.get("notes", ""))
        except ValueError as error:
            return render_template("releases.html", releases=store.releases(), error=str(error)), 400
        return redirect(url_for("releases"))

    return app


def _plain(text: str, status: int = 200) -> Response:
    response = Response(text, status=status, mimetype="text/plain")
    response.headers["Cache-Control"] = "no-store"
    return response


def _derive(token: str, purpose: str) -> str:
    return hmac.new(token.encode(), b"gloob-studio:" + purpose.encode(), hashlib.sha256).hexdigest()


def _csrf(config: Config) -> str:
    return _derive(config.token, "form")


def _when(seconds: int) -> str:
    return datetime.datetime.fromtimestamp(int(seconds), datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")


def _start_pruning(store: Store, config: Config) -> None:
    """Deletes reports past the retention age at start and then every hour."""
    if config.retention_days <= 0:
        return

    def run():
        while True:
            try:
                store.prune(config.retention_days)
            except Exception:  # a busy or unreachable store: try again next hour
                pass
            time.sleep(3600)

    threading.Thread(target=run, name="prune", daemon=True).start()
