"""Crash reports that carry the game that crashed: the service plays the
journal again with the built game of the report's version and says whether
the fault came back at the same update.

The journals are made by the built game (GLOOB_GAME, or build/bin/gloob): one
game told to fault on purpose in update 300 (--crash-at, which the journal
keeps), and one that does not fault."""

from __future__ import annotations

import base64
import os
import re
import subprocess
import tempfile
import zlib

import pytest

from conftest import studio
from gamewire import report_body, report_query
from gloob_studio import replay as rp

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.environ.get("GLOOB_GAME") or os.path.join(HERE, "..", "..", "build", "bin", "gloob")
FAULT_UPDATE = 300


@pytest.fixture(scope="module")
def game():
    path = os.path.abspath(GAME)
    if not os.access(path, os.X_OK):
        pytest.skip(f"no built game at {path} (set GLOOB_GAME)")
    return path


@pytest.fixture(scope="module")
def game_version(game):
    out = subprocess.run([game, "--version"], capture_output=True, text=True, check=True).stdout
    return out.split()[-1]


@pytest.fixture(scope="module")
def journals(game, tmp_path_factory):
    """(journal that faults in update FAULT_UPDATE, journal that does not fault)."""
    folder = tmp_path_factory.mktemp("journals")
    crashed, calm = folder / "crashed.journal", folder / "calm.journal"
    run = subprocess.run([game, "--headless", "--silent", "--play", "classic", "--seed", "5", "--crash-at",
                          str(FAULT_UPDATE), "--record", str(crashed)], cwd=folder, capture_output=True)
    assert run.returncode < 0, "the game told to fault did not"
    subprocess.run([game, "--headless", "--silent", "--selfplay", "classic", "--seed", "5", "--updates", "600",
                    "--record", str(calm)], cwd=folder, capture_output=True, check=True)
    return crashed.read_bytes(), calm.read_bytes()


def packed(journal: bytes) -> bytes:
    return base64.b64encode(zlib.compress(journal, 9))


def crash_query(version: str, journal: bytes, update: int | None) -> bytes:
    extra = b"<GAMEJOURNAL>" + packed(journal) + b"</GAMEJOURNAL>"
    if update is not None:
        extra += b"<GAMEUPDATE>%d</GAMEUPDATE>" % update
    return report_query(report_body(version=version, extra=extra))


def test_the_replay_says_whether_the_fault_came_back_where_it_happened(game, journals):
    crashed, calm = journals
    cases = [
        # journal, the update the player's game faulted in, verdict, update of the replay's fault
        (crashed, FAULT_UPDATE, rp.REPRODUCED, FAULT_UPDATE),
        (crashed, FAULT_UPDATE + rp.NEAR_UPDATES, rp.REPRODUCED, FAULT_UPDATE),
        (crashed, FAULT_UPDATE + rp.NEAR_UPDATES + 1, rp.FAULTED_ELSEWHERE, FAULT_UPDATE),
        (crashed, None, rp.FAULTED_ELSEWHERE, FAULT_UPDATE),
        (calm, 200, rp.NOT_REPRODUCED, None),
    ]
    for journal, update, verdict, replay_update in cases:
        result = rp.replay(game, journal, update)
        assert (result.verdict, result.replay_update) == (verdict, replay_update), (update, result)
    # Nothing of the scratch folder is left behind.
    assert not [n for n in os.listdir(tempfile.gettempdir()) if n.startswith("gloob-replay-")]


def test_a_replay_past_its_time_limit_is_stopped(game, journals):
    result = rp.replay(game, journals[1], 200, time_limit=0.05)
    assert result.verdict == rp.TIMED_OUT


def test_the_studio_page_shows_the_verdict_beside_the_report(make_app, game, game_version, journals):
    crashed, calm = journals
    app = make_app(games={game_version: game})
    client = app.test_client()
    sent = [(crashed, FAULT_UPDATE, "Reproduced"), (calm, 150, "Not reproduced"),
            (crashed, FAULT_UPDATE, "Not played")]
    ids = []
    for i, (journal, update, _) in enumerate(sent):
        version = game_version if i < 2 else "0.0.1"  # no game of that version is configured
        assert client.get("/cgi-bin/errorreport.cgi", query_string=crash_query(version, journal, update)).status_code == 200
        ids.append(app.extensions["gloob_store"].db.one("SELECT MAX(id) FROM reports")[0])
    app.extensions["gloob_replayer"].wait(timeout=120)
    for report_id, (_, update, shown) in zip(ids, sent):
        page = studio(client, f"/studio/reports/{report_id}").get_data(as_text=True)
        assert f"<strong>{shown}</strong>" in page, page
        assert f"faulted in update {update}." in page
    assert "no game of version 0.0.1 is configured" in studio(client, f"/studio/reports/{ids[2]}").get_data(as_text=True)
    group = app.extensions["gloob_store"].report(ids[0])["group_id"]
    listing = studio(client, f"/studio/groups/{group}").get_data(as_text=True)
    for verdict in ("reproduced", "not reproduced", "not played"):
        assert re.search(rf">{verdict}</td>", listing), verdict


def test_outside_input_never_reaches_a_path_or_a_command(make_app, tmp_path, journals):
    # A "game" that notes every run: it must never run for what is not a journal
    # or for a version nobody configured, whatever the version says.
    marker = tmp_path / "ran"
    spy = tmp_path / "spy.sh"
    spy.write_text(f"#!/bin/sh\necho \"$@\" >> {marker}\nexit 0\n")
    spy.chmod(0o755)
    app = make_app(games={"1.0.0": str(spy)})
    client = app.test_client()
    not_a_journal = b"#!/bin/sh\nrm -rf /\n"
    sends = [("1.0.0", not_a_journal), ("../../../bin/sh", journals[1]), ("1.0.0;sh", journals[1]),
             ("1.0.0", journals[1])]
    for version, journal in sends:
        client.get("/cgi-bin/errorreport.cgi", query_string=crash_query(version, journal, 5))
    app.extensions["gloob_replayer"].wait(timeout=60)
    runs = marker.read_text().splitlines()
    # One run, of the journal, with the fixed arguments and a path of the service's own choosing.
    assert len(runs) == 1
    assert re.fullmatch(r"--headless --silent --replay /\S*/gloob-replay-[^/ ]+/crashed\.journal", runs[0]), runs
    store = app.extensions["gloob_store"]
    verdicts = [store.report(i)["replay_verdict"] for i in range(1, 5)]
    assert verdicts[:3] == [rp.NOT_PLAYED] * 3
    with pytest.raises(ValueError):
        rp.unpack_journal(base64.b64encode(zlib.compress(b"\0" * (rp.MAX_JOURNAL_BYTES + 10))).decode())
    with pytest.raises(ValueError):
        rp.parse_games("1.0=relative/gloob")
