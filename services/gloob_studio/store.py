"""What the studio keeps: releases, and crash reports grouped by where they
happened. All SQL is parameterised; nothing from a report is ever executed."""

from __future__ import annotations

import dataclasses
import hashlib
import json
import re
import time

from .report import Report
from .symbols import Symboliser, _basename

# How many of the innermost frames name a crash group.
SIGNATURE_FRAMES = 3


def version_key(version: str) -> tuple:
    """Orders "1.10" after "1.9" and "1.0" before "1.0.1"; words sort after numbers."""
    parts = re.split(r"[.\-+ ]", version.strip())
    key = []
    for part in parts:
        if part.isdigit():
            key.append((0, int(part), ""))
        elif part:
            key.append((1, 0, part))
    return tuple(key)


def is_valid_version(version: str) -> bool:
    return bool(re.fullmatch(r"[0-9A-Za-z][0-9A-Za-z.\-+]{0,31}", version))


def is_valid_download_url(url: str) -> bool:
    # The game shows the address as a link and opens it in the browser: only web addresses.
    return bool(re.fullmatch(r"https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?(/[^\s\x00-\x1f\x7f]*)?", url)) and len(url) <= 512


@dataclasses.dataclass
class StoredReport:
    id: int
    group_id: int
    signature: str


class Store:
    def __init__(self, db):
        self.db = db
        self.symboliser = Symboliser(db)

    # ---- releases ----

    def add_release(self, product: str, version: str, download_url: str, notes: str = "") -> None:
        if not product or len(product) > 64 or not is_valid_version(version):
            raise ValueError("product or version not valid")
        if not is_valid_download_url(download_url):
            raise ValueError("download address must be an http or https address")
        with self.db.transaction():
            self.db.execute("DELETE FROM releases WHERE product = ? AND version = ?", (product, version))
            self.db.execute("INSERT INTO releases (product, version, download_url, notes, published_at)"
                            " VALUES (?, ?, ?, ?, ?)", (product, version, download_url, notes[:2000], int(time.time())))

    def remove_release(self, product: str, version: str) -> bool:
        return self.db.execute("DELETE FROM releases WHERE product = ? AND version = ?", (product, version)) > 0

    def releases(self) -> list[dict]:
        rows = self.db.query("SELECT product, version, download_url, notes, published_at FROM releases")
        out = [dict(product=r[0], version=r[1], download_url=r[2], notes=r[3], published_at=r[4]) for r in rows]
        out.sort(key=lambda r: (r["product"].lower(), version_key(r["version"])), reverse=True)
        return out

    def newest_release_after(self, product: str, version: str):
        """The newest release of the product newer than version, or None."""
        rows = self.db.query("SELECT version, download_url FROM releases WHERE lower(product) = lower(?)", (product,))
        current = version_key(version)
        newer = [r for r in rows if version_key(r[0]) > current]
        if not newer:
            return None
        best = max(newer, key=lambda r: version_key(r[0]))
        return {"version": best[0], "download_url": best[1]}

    # ---- reports ----

    def add_report(self, report: Report, now: int | None = None) -> StoredReport:
        now = int(time.time()) if now is None else now
        frames = [{"module": f.module, "offset": f.offset} for f in report.frames]
        build_id = report.fields.get("BUILD_ID", "")
        symbolised = self.symboliser.symbolise(report.product, report.version, frames, report.modules, build_id)
        signature, title = crash_signature(report.fields.get("SIGNAL", ""), symbolised)
        system = {k: v for k, v in report.fields.items()}
        system.update({"extra:" + k: v for k, v in report.extra.items()})
        with self.db.transaction():
            group = self.db.one(
                "INSERT INTO crash_groups (signature, product, title, report_count, first_seen, last_seen)"
                " VALUES (?, ?, ?, 1, ?, ?) ON CONFLICT (signature) DO UPDATE SET"
                " report_count = crash_groups.report_count + 1, last_seen = excluded.last_seen RETURNING id",
                (signature, report.product[:64], title[:300], now, now))
            row = self.db.one(
                "INSERT INTO reports (received_at, product, version, os, signal, fault_module, build_id, user_text,"
                " system_json, frames_json, modules_json, symbolised_json, group_id, fault_update)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                (now, report.product[:64], report.version[:64], report.fields.get("OS", "")[:300],
                 report.fields.get("SIGNAL", "")[:32], report.fields.get("MODULE", "")[:1024], build_id,
                 report.user, json.dumps(system), json.dumps(frames),
                 json.dumps({str(k): v for k, v in report.modules.items()}), json.dumps(symbolised), group[0],
                 report.fault_update))
        return StoredReport(row[0], group[0], signature)

    def resymbolise(self, product: str, version: str) -> int:
        """Symbolises again the stored reports of one version (after its symbols
        arrive) and moves each to the group its new signature names."""
        rows = self.db.query("SELECT id, signal, frames_json, modules_json, build_id, group_id, received_at"
                             " FROM reports WHERE lower(product) = lower(?) AND version = ?", (product, version))
        moved = 0
        for rid, signal, frames_json, modules_json, build_id, old_group, received in rows:
            frames = json.loads(frames_json)
            modules = {int(k): v for k, v in json.loads(modules_json).items()}
            symbolised = self.symboliser.symbolise(product, version, frames, modules, build_id)
            signature, title = crash_signature(signal, symbolised)
            with self.db.transaction():
                group = self.db.one(
                    "INSERT INTO crash_groups (signature, product, title, report_count, first_seen, last_seen)"
                    " VALUES (?, ?, ?, 0, ?, ?) ON CONFLICT (signature) DO UPDATE SET title = excluded.title"
                    " RETURNING id", (signature, product[:64], title[:300], received, received))
                self.db.execute("UPDATE reports SET symbolised_json = ?, group_id = ? WHERE id = ?",
                                (json.dumps(symbolised), group[0], rid))
                if group[0] != old_group:
                    moved += 1
                    self._recount(old_group)
                    self._recount(group[0])
        return moved

    def _recount(self, group_id: int) -> None:
        row = self.db.one("SELECT COUNT(*), MIN(received_at), MAX(received_at) FROM reports WHERE group_id = ?",
                          (group_id,))
        if row[0] == 0:
            self.db.execute("DELETE FROM crash_groups WHERE id = ?", (group_id,))
        else:
            self.db.execute("UPDATE crash_groups SET report_count = ?, first_seen = ?, last_seen = ? WHERE id = ?",
                            (row[0], row[1], row[2], group_id))

    def prune(self, older_than_days: float, now: int | None = None) -> int:
        """Deletes reports older than the age and groups left empty; returns the reports deleted."""
        now = int(time.time()) if now is None else now
        cutoff = now - int(older_than_days * 86400)
        with self.db.transaction():
            groups = [r[0] for r in self.db.query("SELECT DISTINCT group_id FROM reports WHERE received_at < ?",
                                                  (cutoff,))]
            deleted = self.db.execute("DELETE FROM reports WHERE received_at < ?", (cutoff,))
            for g in groups:
                self._recount(g)
        return deleted

    def groups(self, limit: int = 200) -> list[dict]:
        rows = self.db.query("SELECT id, product, title, report_count, first_seen, last_seen FROM crash_groups"
                             " WHERE report_count > 0 ORDER BY last_seen DESC, id DESC LIMIT ?", (limit,))
        out = []
        for gid, product, title, count, first, last in rows:
            versions = [r[0] for r in self.db.query("SELECT DISTINCT version FROM reports WHERE group_id = ?", (gid,))]
            systems = [r[0] for r in self.db.query("SELECT DISTINCT os FROM reports WHERE group_id = ?", (gid,))]
            versions.sort(key=version_key)
            out.append(dict(id=gid, product=product, title=title, count=count, first_seen=first, last_seen=last,
                            versions=versions, systems=sorted(s for s in systems if s)))
        return out

    def group(self, group_id: int):
        row = self.db.one("SELECT id, product, title, report_count, first_seen, last_seen, signature"
                          " FROM crash_groups WHERE id = ?", (group_id,))
        if not row:
            return None
        reports = self.db.query("SELECT id FROM reports WHERE group_id = ? ORDER BY received_at DESC, id DESC"
                                " LIMIT 50", (group_id,))
        return dict(id=row[0], product=row[1], title=row[2], count=row[3], first_seen=row[4], last_seen=row[5],
                    signature=row[6], reports=[self.report(r[0]) for r in reports])

    def report(self, report_id: int):
        row = self.db.one("SELECT id, received_at, product, version, os, signal, fault_module, user_text,"
                          " system_json, symbolised_json, group_id, fault_update, replay_verdict, replay_detail,"
                          " replay_update FROM reports WHERE id = ?", (report_id,))
        if not row:
            return None
        system = json.loads(row[8])
        return dict(id=row[0], received_at=row[1], product=row[2], version=row[3], os=row[4], signal=row[5],
                    fault_module=row[6], user_text=row[7], system=system,
                    frames=json.loads(row[9]), group_id=row[10], fault_update=row[11], replay_verdict=row[12],
                    replay_detail=row[13], replay_update=row[14], has_journal=bool(system.get("extra:GAMEJOURNAL")))

    # ---- replays of the games that crashed ----

    def journal_of(self, report_id: int) -> tuple[str, str, int | None] | None:
        """(version, packed journal, fault update) of a report that carries a game, or None."""
        row = self.db.one("SELECT version, system_json, fault_update FROM reports WHERE id = ?", (report_id,))
        if not row:
            return None
        journal = json.loads(row[1]).get("extra:GAMEJOURNAL", "")
        return (row[0], journal, row[2]) if journal else None

    def set_replay(self, report_id: int, verdict: str, detail: str, replay_update: int | None = None) -> None:
        self.db.execute("UPDATE reports SET replay_verdict = ?, replay_detail = ?, replay_update = ? WHERE id = ?",
                        (verdict[:40], detail[:2000], replay_update, report_id))

    def count_reports(self) -> int:
        return self.db.one("SELECT COUNT(*) FROM reports")[0]


def crash_signature(signal: str, frames: list[dict]) -> tuple[str, str]:
    """A stable name for where a crash happened: the signal and the innermost
    frames, by function where known and by module and offset otherwise."""
    parts = []
    for frame in frames[:SIGNATURE_FRAMES]:
        if frame.get("function"):
            parts.append(f"{frame['module']}!{frame['function']}")
        elif frame.get("module"):
            parts.append(f"{frame['module']}+0x{frame['offset']:x}")
        else:
            parts.append("?")
    text = (signal or "?") + " | " + " < ".join(parts or ["no stack"])
    digest = hashlib.sha256(text.encode("utf-8", "replace")).hexdigest()[:32]
    top = frames[0] if frames else None
    if top and top.get("function"):
        title = f"{signal or 'crash'} in {top['function']}"
    elif top and top.get("module"):
        title = f"{signal or 'crash'} in {_basename(top['module'])}+0x{top['offset']:x}"
    else:
        title = f"{signal or 'crash'} (no stack)"
    return digest, title
