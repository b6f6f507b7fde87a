"""One small database layer over SQLite (the embedded default: one file, no
set-up) and PostgreSQL (for several service processes sharing one database).

SQL in this package is written once with "?" placeholders and portable types;
`{id}` in a migration stands for each engine's auto-numbered key. Times are
whole seconds since 1970 in BIGINT columns, so both engines compare them alike.
"""

from __future__ import annotations

import contextlib
import os
import sqlite3
import threading
import urllib.parse

# Each migration runs once, in order, inside one transaction with its version
# row; a database is never changed by hand.
MIGRATIONS: list[tuple[int, str]] = [
    (1, """
CREATE TABLE releases (
    id {id},
    product TEXT NOT NULL,
    version TEXT NOT NULL,
    download_url TEXT NOT NULL,
    notes TEXT NOT NULL DEFAULT '',
    published_at BIGINT NOT NULL,
    UNIQUE (product, version)
);
CREATE TABLE crash_groups (
    id {id},
    signature TEXT NOT NULL UNIQUE,
    product TEXT NOT NULL,
    title TEXT NOT NULL,
    report_count BIGINT NOT NULL DEFAULT 0,
    first_seen BIGINT NOT NULL,
    last_seen BIGINT NOT NULL
);
CREATE TABLE reports (
    id {id},
    received_at BIGINT NOT NULL,
    product TEXT NOT NULL,
    version TEXT NOT NULL,
    os TEXT NOT NULL,
    signal TEXT NOT NULL,
    fault_module TEXT NOT NULL,
    build_id TEXT NOT NULL DEFAULT '',
    user_text TEXT NOT NULL,
    system_json TEXT NOT NULL,
    frames_json TEXT NOT NULL,
    modules_json TEXT NOT NULL,
    symbolised_json TEXT NOT NULL DEFAULT '[]',
    group_id BIGINT NOT NULL REFERENCES crash_groups (id)
);
CREATE INDEX reports_group ON reports (group_id, received_at);
CREATE INDEX reports_received ON reports (received_at);
CREATE INDEX reports_version ON reports (product, version);
CREATE TABLE symbol_files (
    id {id},
    product TEXT NOT NULL,
    version TEXT NOT NULL,
    build_id TEXT NOT NULL,
    module_name TEXT NOT NULL,
    stored_path TEXT NOT NULL,
    added_at BIGINT NOT NULL,
    UNIQUE (build_id)
);
CREATE INDEX symbol_files_version ON symbol_files (product, version);
"""),
    # The replay of the journal a report carries: the update the player's game
    # faulted in, and what playing the journal again showed.
    (2, """
ALTER TABLE reports ADD COLUMN fault_update BIGINT;
ALTER TABLE reports ADD COLUMN replay_verdict TEXT NOT NULL DEFAULT '';
ALTER TABLE reports ADD COLUMN replay_detail TEXT NOT NULL DEFAULT '';
ALTER TABLE reports ADD COLUMN replay_update BIGINT
"""),
]

_ID = {
    "sqlite": "INTEGER PRIMARY KEY AUTOINCREMENT",
    "postgresql": "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY",
}


# What the engines raise when a database cannot be opened or used.
DatabaseError: tuple = (sqlite3.Error,)
try:
    import psycopg2 as _psycopg2
    DatabaseError = (sqlite3.Error, _psycopg2.Error)
except ImportError:  # a SQLite-only studio
    pass


class TransientError(Exception):
    """The store could not take the write now; the same write may work later."""


class Database:
    """A connection per thread to one database named by a URL:
    "sqlite:///path/to/file.db" or "postgresql://user@host:port/name"
    (a socket folder goes in "?host=/path")."""

    def __init__(self, url: str):
        self.url = url
        parsed = urllib.parse.urlparse(url)
        if parsed.scheme == "sqlite":
            self.engine = "sqlite"
            self.path = urllib.parse.unquote(parsed.path)
            if not self.path:
                raise ValueError("sqlite URL without a file: " + url)
        elif parsed.scheme in ("postgresql", "postgres"):
            self.engine = "postgresql"
            import psycopg2  # only a PostgreSQL studio needs the driver
            import psycopg2.errors
            self._pg = psycopg2
        else:
            raise ValueError("unknown database URL: " + url)
        self._local = threading.local()

    # ---- connections ----

    def _connect(self):
        if self.engine == "sqlite":
            conn = sqlite3.connect(self.path, timeout=10, isolation_level=None, check_same_thread=False)
            conn.execute("PRAGMA journal_mode=WAL")
            conn.execute("PRAGMA foreign_keys=ON")
            conn.execute("PRAGMA busy_timeout=10000")
            return conn
        conn = self._pg.connect(self.url)
        conn.autocommit = True
        return conn

    def connection(self):
        conn = getattr(self._local, "conn", None)
        if conn is None:
            conn = self._connect()
            self._local.conn = conn
        return conn

    def close(self):
        conn = getattr(self._local, "conn", None)
        if conn is not None:
            conn.close()
            self._local.conn = None

    def _sql(self, sql: str) -> str:
        return sql.replace("?", "%s") if self.engine == "postgresql" else sql

    def _transient(self, error: Exception) -> bool:
        if self.engine == "sqlite":
            return isinstance(error, sqlite3.OperationalError) and "locked" in str(error)
        return isinstance(error, (self._pg.OperationalError, self._pg.errors.SerializationFailure,
                                  self._pg.errors.DeadlockDetected))

    # ---- statements ----

    def query(self, sql: str, params=()) -> list[tuple]:
        cur = self.connection().cursor()
        try:
            cur.execute(self._sql(sql), tuple(params))
            return cur.fetchall() if cur.description else []
        finally:
            cur.close()

    def one(self, sql: str, params=()):
        rows = self.query(sql, params)
        return rows[0] if rows else None

    def execute(self, sql: str, params=()) -> int:
        cur = self.connection().cursor()
        try:
            cur.execute(self._sql(sql), tuple(params))
            return cur.rowcount
        finally:
            cur.close()

    @contextlib.contextmanager
    def transaction(self):
        """All statements inside commit together or not at all. A lock or
        connection failure is raised as TransientError."""
        conn = self.connection()
        try:
            if self.engine == "sqlite":
                conn.execute("BEGIN IMMEDIATE")
            else:
                conn.autocommit = False
            yield self
            conn.commit()
        except Exception as error:
            try:
                conn.rollback()
            except Exception:
                self.close()
            if self._transient(error):
                raise TransientError(str(error)) from error
            raise
        finally:
            if self.engine == "postgresql" and not conn.closed:
                conn.autocommit = True

    # ---- schema ----

    def migrate(self) -> int:
        """Brings the schema to the newest version; returns that version.
        Safe when several service processes start at once."""
        with self.transaction():
            if self.engine == "postgresql":
                self.execute("SELECT pg_advisory_xact_lock(7460113)")
            self.execute("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)")
            row = self.one("SELECT MAX(version) FROM schema_version")
            current = row[0] if row and row[0] is not None else 0
            for version, script in MIGRATIONS:
                if version <= current:
                    continue
                for statement in script.format(id=_ID[self.engine]).split(";"):
                    if statement.strip():
                        self.execute(statement)
                self.execute("INSERT INTO schema_version (version) VALUES (?)", (version,))
                current = version
        return current

    def schema_version(self) -> int:
        row = self.one("SELECT MAX(version) FROM schema_version")
        return row[0] if row and row[0] is not None else 0


def sqlite_url(folder: str) -> str:
    return "sqlite:///" + os.path.abspath(os.path.join(folder, "studio.db"))
