import re

import pytest

from conftest import TOKEN, studio
from gamewire import report_body, report_query
from gloob_studio.db import MIGRATIONS, Database, TransientError
from gloob_studio.store import Store

INTAKE = "/cgi-bin/errorreport.cgi"


def send(client, query: bytes, **environ):
    return client.get(INTAKE, query_string=query, environ_base=environ)


def store_of(app):
    return app.extensions["gloob_store"]


# ---- the update check ----

@pytest.mark.parametrize("published, running, answer", [
    ([], "1.0.0", "1\r\n"),
    ([("1.0.0", "https://example.org/a")], "1.0.0", "1\r\n"),                 # the same version is no update
    ([("0.9", "https://example.org/old")], "1.0.0", "1\r\n"),
    ([("1.0.1", "https://example.org/b")], "1.0.0", "0\r\nhttps://example.org/b\r\n"),
    ([("1.9.0", "https://x.org/9"), ("1.10.0", "https://x.org/10"), ("1.2", "https://x.org/2")], "1.8",
     "0\r\nhttps://x.org/10\r\n"),                                            # numbers, not text, order versions
])
def test_the_update_check_offers_the_newest_newer_release(app, client, published, running, answer):
    for version, url in published:
        store_of(app).add_release("Gloob", version, url)
    r = client.get("/win32updatecheck2.php", query_string={"prod": "Gloob", "ver": running})
    assert r.status_code == 200 and r.get_data(as_text=True) == answer


def test_the_update_check_answers_in_the_layout_the_game_reads(app, client):
    """The game skips to the empty line after the headers, then reads "0" and the address."""
    store_of(app).add_release("Gloob", "2.0", "https://example.org/gloob-2.0")
    r = client.get("/win32updatecheck2.php?prod=Gloob&ver=1.0.0")
    lines = r.get_data(as_text=True).split("\n")
    assert lines[0].replace("\r", "") == "0" and lines[1].replace("\r", "") == "https://example.org/gloob-2.0"


def test_releases_take_only_web_addresses(app):
    for bad in ("javascript:alert(1)", "file:///etc/passwd", "https://a b", "ftp://x"):
        with pytest.raises(ValueError):
            store_of(app).add_release("Gloob", "2.0", bad)


# ---- the report intake ----

def test_a_report_is_stored_grouped_and_counted(app, client):
    for _ in range(3):
        assert send(client, report_query(report_body(frames=((1, 0x100),)))).get_data(as_text=True).startswith(
            "<RESULT>OK</RESULT>")
    assert send(client, report_query(report_body(frames=((1, 0x200),)))).status_code == 200
    groups = store_of(app).groups()
    assert sorted(g["count"] for g in groups) == [1, 3]
    assert store_of(app).count_reports() == 4


@pytest.mark.parametrize("user", [
    b"<script>alert('x')</script>",
    b"\"><img src=x onerror=alert(1)>",
    b"'; DROP TABLE reports; --",
    b"Robert'); DELETE FROM crash_groups;--",
    b"\x00\x01\x02\xff\xfe invalid \xc3\x28 utf-8",
])
def test_hostile_reports_are_stored_as_text_and_shown_escaped(app, client, user):
    body = report_body(os_name="<b>bold</b>", extra=b"<NOTE><iframe src=//evil></NOTE>")
    assert send(client, report_query(body, user=user)).status_code == 200
    assert store_of(app).count_reports() == 1
    group = store_of(app).groups()[0]
    report_id = store_of(app).group(group["id"])["reports"][0]["id"]
    for page in ("/studio/", f"/studio/groups/{group['id']}", f"/studio/reports/{report_id}"):
        html = studio(client, page).get_data(as_text=True)
        assert "<script>alert" not in html and "<img src=x" not in html and "<iframe" not in html
        assert "<b>bold" not in html
    html = studio(client, f"/studio/reports/{report_id}").get_data(as_text=True)
    if b"script" in user:
        assert "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;" in html


def test_oversized_and_malformed_reports_are_refused_with_a_clear_answer(app, client):
    huge = b"gloob%20%3cERRORREPORT%3e" + b"A" * (1024 * 1024)
    r = send(client, huge)
    assert r.status_code == 414 and "<RESULT>OK</RESULT>" not in r.get_data(as_text=True)
    r = send(client, b"gloob%20%3cERRORREPORT%3e%3cSTACKWALK%3enot-hex%3c%2fSTACKWALK%3e%3c%2fERRORREPORT%3e")
    assert r.status_code == 400 and r.get_data(as_text=True).startswith("<RESULT>invalid</RESULT>")
    assert store_of(app).count_reports() == 0


def test_a_store_briefly_unavailable_asks_the_game_to_send_again(app, client, monkeypatch):
    def busy(_report, now=None):
        raise TransientError("database is locked")
    monkeypatch.setattr(store_of(app), "add_report", busy)
    r = send(client, report_query(report_body()))
    assert r.status_code == 503 and r.get_data(as_text=True).startswith("<RESULT>retry</RESULT>")


def test_reports_are_limited_per_address_and_addresses_are_not_stored(make_app):
    app = make_app(report_burst=2, report_interval=60)
    client = app.test_client()
    a, b = {"REMOTE_ADDR": "203.0.113.7"}, {"REMOTE_ADDR": "198.51.100.9"}
    codes = [send(client, report_query(report_body()), **a).status_code for _ in range(3)]
    assert codes == [200, 200, 429]
    limited = send(client, report_query(report_body()), **a)
    assert limited.headers["Retry-After"].isdigit() and "<RESULT>busy</RESULT>" in limited.get_data(as_text=True)
    assert send(client, report_query(report_body()), **b).status_code == 200   # another address goes on
    db = store_of(app).db
    for table in ("reports", "crash_groups"):
        for row in db.query(f"SELECT * FROM {table}"):
            assert not any("203.0.113.7" in str(v) or "198.51.100.9" in str(v) for v in row)


def test_old_reports_are_deleted_with_their_empty_groups(app, client):
    store = store_of(app)
    from gloob_studio.report import decode
    store.add_report(decode(report_query(report_body(frames=((1, 1),)))), now=1_000_000)
    store.add_report(decode(report_query(report_body(frames=((1, 2),)))), now=1_000_000 + 100 * 86400)
    assert store.prune(30, now=1_000_000 + 101 * 86400) == 1
    assert store.count_reports() == 1 and len(store.groups()) == 1


# ---- the studio's pages ----

@pytest.mark.parametrize("path", ["/studio/", "/studio/releases", "/studio/groups/1", "/studio/reports/1"])
def test_studio_pages_are_closed_without_the_token(client, path):
    assert client.get(path).status_code in (302, 401, 403)
    assert client.get(path, headers={"Authorization": "Bearer wrong"}).status_code in (401, 403)
    r = client.get(path)
    if r.status_code == 302:
        assert "/studio/login" in r.headers["Location"]


def test_a_server_without_a_token_never_opens_the_studio(make_app):
    client = make_app(token="").test_client()
    assert client.get("/studio/", headers={"Authorization": "Bearer "}).status_code in (401, 403)
    assert client.get("/studio/login").status_code == 503


def test_signing_in_with_the_form_opens_the_pages_and_forms_need_their_check(client):
    assert client.post("/studio/login", data={"token": "nope"}).status_code == 401
    r = client.post("/studio/login?next=//evil.example/", data={"token": TOKEN})
    assert r.status_code == 302 and r.headers["Location"].endswith("/studio/")
    page = client.get("/studio/releases")
    assert page.status_code == 200
    csrf = re.search(r'name="csrf" value="([0-9a-f]+)"', page.get_data(as_text=True)).group(1)
    form = {"product": "Gloob", "version": "3.0", "download_url": "https://example.org/3"}
    assert client.post("/studio/releases", data=form).status_code == 403            # no check: refused
    assert client.post("/studio/releases", data=dict(form, csrf=csrf)).status_code == 302
    assert "https://example.org/3" in client.get("/studio/releases").get_data(as_text=True)
    client.post("/studio/logout", data={"csrf": csrf})
    assert client.get("/studio/").status_code == 302


def test_the_schema_is_made_once_and_kept_across_starts(make_app, database_url):
    make_app()
    make_app()
    db = Database(database_url)
    assert db.schema_version() == MIGRATIONS[-1][0]
    assert db.one("SELECT COUNT(*) FROM schema_version")[0] == len(MIGRATIONS)


def test_a_database_of_the_first_schema_is_upgraded_with_its_reports(database_url, monkeypatch):
    import gloob_studio.db as dbmodule
    monkeypatch.setattr(dbmodule, "MIGRATIONS", MIGRATIONS[:1])
    old = Database(database_url)
    old.migrate()
    # A report as the first schema stored it.
    group = old.one("INSERT INTO crash_groups (signature, product, title, report_count, first_seen, last_seen)"
                    " VALUES ('s', 'Gloob', 'SIGSEGV', 1, 5, 5) RETURNING id")[0]
    old.execute("INSERT INTO reports (received_at, product, version, os, signal, fault_module, user_text,"
                " system_json, frames_json, modules_json, group_id) VALUES (5, 'Gloob', '1.0.0', 'Linux',"
                " 'SIGSEGV', '', '', '{}', '[]', '{}', ?)", (group,))
    monkeypatch.setattr(dbmodule, "MIGRATIONS", MIGRATIONS)
    db = Database(database_url)
    assert db.migrate() == MIGRATIONS[-1][0]
    kept = Store(db).report(1)
    assert kept["version"] == "1.0.0" and kept["replay_verdict"] == "" and kept["fault_update"] is None


def test_service_processes_starting_together_migrate_once(database_url, tmp_path):
    """Several service processes on one database may start at the same moment."""
    import threading
    errors = []

    def start():
        try:
            Database(database_url).migrate()
        except Exception as error:  # noqa: BLE001 - any failure fails the test below
            errors.append(error)

    threads = [threading.Thread(target=start) for _ in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert errors == []
    assert Database(database_url).one("SELECT COUNT(*) FROM schema_version")[0] == len(MIGRATIONS)
