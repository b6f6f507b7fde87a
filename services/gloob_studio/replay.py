"""Plays the journal a crash report carries with the game of the report's
version, headless, to tell a crash that happens again from one that does not.

The game is one the studio configured for that version (GLOOB_STUDIO_GAMES,
"VERSION=PATH" pairs); the report's version only picks an entry, it never
becomes part of a path. The journal is unpacked with a bound, checked to be a
journal, and written under a fixed name into a fresh scratch folder; the game
runs there with a fixed argument list (no shell), an environment of its own
that points every folder into the scratch folder, no input, and a time
limit. Nothing from the report reaches the command line.

A headless replay that faults says on standard error "gloob: the fault came
in update N"; the crash is *reproduced* when that update is at most
NEAR_UPDATES away from the update the player's game faulted in (the events
of the last few updates before a fault may not have reached the journal).
"""

from __future__ import annotations

import base64
import binascii
import dataclasses
import os
import re
import shutil
import signal
import subprocess
import tempfile
import zlib

# A journal's header holds at most 4 MiB; a game's events far less.
MAX_JOURNAL_BYTES = 8 * 1024 * 1024
JOURNAL_MAGIC = b"GLOOBJNL"
NEAR_UPDATES = 10
DEFAULT_TIME_LIMIT = 120.0
# What is kept of the game's output: its figures and a line or two.
MAX_OUTPUT_CHARS = 4000

_FAULT_LINE = re.compile(rb"gloob: the fault came in update ([0-9]{1,9})")
_VERSION = re.compile(r"[0-9A-Za-z][0-9A-Za-z.\-+]{0,31}")

# The verdicts, as stored and shown.
REPRODUCED = "reproduced"            # the replay faulted at or near the player's update
FAULTED_ELSEWHERE = "faulted elsewhere"  # it faulted, far from that update (or the report names none)
NOT_REPRODUCED = "not reproduced"    # it played to its end without a fault
TIMED_OUT = "timed out"
NOT_PLAYED = "not played"            # no game for the version, or the journal is not one


@dataclasses.dataclass
class Verdict:
    verdict: str
    detail: str
    replay_update: int | None = None


def parse_games(text: str) -> dict[str, str]:
    """"1.2.0=/opt/gloob-1.2.0/gloob;1.3.0=/opt/..." as a version -> program map.
    Only the studio writes this; it is still checked."""
    games: dict[str, str] = {}
    for item in (text or "").split(";"):
        item = item.strip()
        if not item:
            continue
        version, sep, path = item.partition("=")
        version, path = version.strip(), path.strip()
        if not sep or not _VERSION.fullmatch(version) or not os.path.isabs(path):
            raise ValueError(f"GLOOB_STUDIO_GAMES: '{item}' is not VERSION=/absolute/path/to/gloob")
        games[version] = path
    return games


def unpack_journal(packed_base64: str) -> bytes:
    """The journal a report carries (zlib in base64), or ValueError."""
    try:
        packed = base64.b64decode(packed_base64.encode("ascii"), validate=True)
    except (binascii.Error, UnicodeEncodeError) as error:
        raise ValueError("the journal is not base64") from error
    unpacker = zlib.decompressobj()
    try:
        journal = unpacker.decompress(packed, MAX_JOURNAL_BYTES + 1)
    except zlib.error as error:
        raise ValueError("the journal does not unpack") from error
    if len(journal) > MAX_JOURNAL_BYTES or unpacker.unconsumed_tail:
        raise ValueError("the journal unpacks to more than a journal can hold")
    if not journal.startswith(JOURNAL_MAGIC):
        raise ValueError("what the report carries is not a game journal")
    return journal


def _environment(scratch: str) -> dict[str, str]:
    # Nothing of the service's own environment: every folder the game could
    # write goes into the scratch folder, and it opens no display.
    return {
        "PATH": "/usr/bin:/bin",
        "HOME": scratch,
        "TMPDIR": scratch,
        "XDG_STATE_HOME": os.path.join(scratch, "state"),
        "XDG_DATA_HOME": os.path.join(scratch, "data"),
        "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
        "XDG_CACHE_HOME": os.path.join(scratch, "cache"),
        "XDG_RUNTIME_DIR": scratch,
        "LANG": "C.UTF-8",
        "SDL_AUDIODRIVER": "dummy",
        "SDL_VIDEODRIVER": "dummy",
    }


def replay(game: str, journal: bytes, fault_update: int | None,
           time_limit: float = DEFAULT_TIME_LIMIT) -> Verdict:
    """Plays the journal with the game headless and judges the outcome."""
    scratch = tempfile.mkdtemp(prefix="gloob-replay-")
    try:
        os.chmod(scratch, 0o700)
        path = os.path.join(scratch, "crashed.journal")
        with open(path, "xb") as out:
            out.write(journal)
        try:
            run = subprocess.run([game, "--headless", "--silent", "--replay", path], cwd=scratch,
                                 env=_environment(scratch), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, timeout=time_limit, shell=False, start_new_session=True)
        except subprocess.TimeoutExpired:
            return Verdict(TIMED_OUT, f"the replay was still running after {time_limit:g} s")
        except OSError as error:
            return Verdict(NOT_PLAYED, f"the game could not be started: {error.strerror}")
        return judge(run.returncode, run.stdout, run.stderr, fault_update, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def judge(status: int, stdout: bytes, stderr: bytes, fault_update: int | None, scratch: str = "") -> Verdict:
    """The verdict from how the replay ended and what it said."""
    said = stderr.decode("utf-8", "replace")
    if scratch:
        said = said.replace(scratch, "...")
    said = said.strip()[:MAX_OUTPUT_CHARS]
    match = _FAULT_LINE.search(stderr)
    replay_update = int(match.group(1)) if match else None
    if status < 0 or match:
        name = _signal_name(-status) if status < 0 else f"exit status {status}"
        if replay_update is None:
            return Verdict(FAULTED_ELSEWHERE, f"the replay faulted ({name}) at an update it did not say")
        if fault_update is not None and abs(replay_update - fault_update) <= NEAR_UPDATES:
            return Verdict(REPRODUCED, f"the replay faulted ({name}) in update {replay_update}; "
                           f"the player's game faulted in update {fault_update}", replay_update)
        where = f"update {fault_update}" if fault_update is not None else "an update the report does not name"
        return Verdict(FAULTED_ELSEWHERE, f"the replay faulted ({name}) in update {replay_update}; "
                       f"the player's game faulted in {where}", replay_update)
    if status == 0 or b"\nreplay: " in b"\n" + stdout:
        ending = ""
        for line in stdout.decode("utf-8", "replace").splitlines():
            if line.startswith("replay: "):
                ending = line[len("replay: "):][:300]
        return Verdict(NOT_REPRODUCED, "the replay played to its end without a fault" +
                       (f" ({ending})" if ending else ""))
    return Verdict(NOT_PLAYED, f"the game refused the journal (exit status {status}): {said[:300]}")


def _signal_name(number: int) -> str:
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"signal {number}"


class Replayer:
    """Replays the journals of stored reports one at a time, away from the
    request that brought them: a replay may take up to its time limit."""

    WAITING = "waiting"

    def __init__(self, store, games: dict[str, str], time_limit: float = DEFAULT_TIME_LIMIT):
        import concurrent.futures
        self.store = store
        self.games = dict(games)
        self.time_limit = time_limit
        self._pool = concurrent.futures.ThreadPoolExecutor(max_workers=1, thread_name_prefix="replay")
        self._pending: list = []

    def submit(self, report_id: int) -> None:
        """Queues the report's replay; its verdict reads "waiting" until it is done."""
        self.store.set_replay(report_id, self.WAITING, "")
        self._pending = [f for f in self._pending if not f.done()]
        self._pending.append(self._pool.submit(self.run, report_id))

    def wait(self, timeout: float | None = None) -> None:
        """Returns once every queued replay has its verdict (for tests and the command line)."""
        import concurrent.futures
        concurrent.futures.wait(list(self._pending), timeout=timeout)

    def run(self, report_id: int) -> Verdict | None:
        found = self.store.journal_of(report_id)
        if found is None:
            return None
        version, packed, fault_update = found
        game = self.games.get(version)
        if game is None:
            result = Verdict(NOT_PLAYED, f"no game of version {version} is configured (GLOOB_STUDIO_GAMES)")
        else:
            try:
                result = replay(game, unpack_journal(packed), fault_update, self.time_limit)
            except ValueError as error:
                result = Verdict(NOT_PLAYED, str(error))
            except OSError as error:
                result = Verdict(NOT_PLAYED, f"the replay could not be prepared: {error.strerror}")
        self.store.set_replay(report_id, result.verdict, result.detail, result.replay_update)
        return result
