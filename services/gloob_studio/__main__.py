"""Command line of the studio service.

    python3 -m gloob_studio serve [--port N] [--host ADDR] [--data DIR] [--database URL]
    python3 -m gloob_studio symbols add FILE --version V [--product NAME]
    python3 -m gloob_studio release add VERSION URL [--product NAME] | release remove VERSION | release list
    python3 -m gloob_studio prune [--days N]
    python3 -m gloob_studio migrate
    python3 -m gloob_studio replay REPORT_ID

replay plays the game a stored report carries again with the game of the
report's version (GLOOB_STUDIO_GAMES) and stores the verdict; the service does
that by itself for every report that arrives with a game.

--data and --database (or GLOOB_STUDIO_DATA / GLOOB_STUDIO_DATABASE) choose the
store for every command; without them the store is SQLite in the state folder.
"""

from __future__ import annotations

import argparse
import os
import sys

from .app import Config, create_app
from .replay import Replayer
from .db import Database, DatabaseError
from .store import Store
from .symbols import add_symbol_file


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="gloob_studio", description="The studio's update and crash-report service.")
    parser.add_argument("--data", help="folder for the SQLite database and stored symbols")
    parser.add_argument("--database", help="database URL (sqlite:///FILE or postgresql://...)")
    sub = parser.add_subparsers(dest="command", required=True)

    serve = sub.add_parser("serve", help="answer the game and the studio pages")
    serve.add_argument("--host", default="127.0.0.1")
    serve.add_argument("--port", type=int, default=8470)
    serve.add_argument("--threads", type=int, default=8)

    symbols = sub.add_parser("symbols", help="debug information of released builds")
    symbols_sub = symbols.add_subparsers(dest="action", required=True)
    add = symbols_sub.add_parser("add", help="register a build's executable with its debug information")
    add.add_argument("file")
    add.add_argument("--version", required=True)
    add.add_argument("--product", default="Gloob")

    release = sub.add_parser("release", help="what the update check offers")
    release_sub = release.add_subparsers(dest="action", required=True)
    radd = release_sub.add_parser("add")
    radd.add_argument("version")
    radd.add_argument("download_url")
    radd.add_argument("--product", default="Gloob")
    rremove = release_sub.add_parser("remove")
    rremove.add_argument("version")
    rremove.add_argument("--product", default="Gloob")
    release_sub.add_parser("list")

    prune = sub.add_parser("prune", help="delete reports older than the retention age")
    prune.add_argument("--days", type=float)
    sub.add_parser("migrate", help="create or upgrade the database schema")
    replay = sub.add_parser("replay", help="play the game a stored crash report carries again")
    replay.add_argument("report_id", type=int)

    args = parser.parse_args(argv)
    config = Config(data_dir=args.data, database_url=args.database)

    if args.command == "serve":
        import logging
        from waitress import serve as waitress_serve
        # A queue of a request or two is normal under load; say only what is wrong.
        logging.getLogger("waitress.queue").setLevel(logging.ERROR)
        try:
            app = create_app(config)
        except (ValueError, OSError, *DatabaseError) as error:
            print(f"gloob_studio: cannot start: {error}", file=sys.stderr)
            return 1
        print(f"gloob-studio: listening on http://{args.host}:{args.port}/ (data in {config.data_dir})", flush=True)
        # A report from the game is a few KB in its request line; far larger ones are refused before they are read.
        waitress_serve(app, host=args.host, port=args.port, threads=args.threads, ident="gloob-studio",
                       max_request_header_size=128 * 1024, max_request_body_size=64 * 1024,
                       clear_untrusted_proxy_headers=True)
        return 0

    try:
        os.makedirs(config.data_dir, exist_ok=True)
        db = Database(config.database_url)
        db.migrate()
        store = Store(db)
        if args.command == "migrate":
            print(f"schema version {db.schema_version()}")
        elif args.command == "symbols":
            info = add_symbol_file(db, config.data_dir, args.file, args.product, args.version)
            moved = store.resymbolise(args.product, args.version)
            print(f"symbols for {args.product} {args.version}: {info['module']} build {info['build_id']}"
                  f" ({moved} stored report{'s' if moved != 1 else ''} regrouped)")
        elif args.command == "release":
            if args.action == "add":
                store.add_release(args.product, args.version, args.download_url)
                print(f"published {args.product} {args.version}")
            elif args.action == "remove":
                if not store.remove_release(args.product, args.version):
                    print(f"no release {args.product} {args.version}", file=sys.stderr)
                    return 1
            else:
                for r in store.releases():
                    print(f"{r['product']}\t{r['version']}\t{r['download_url']}")
        elif args.command == "replay":
            result = Replayer(store, config.games, config.replay_seconds).run(args.report_id)
            if result is None:
                print(f"no report {args.report_id} carrying a game", file=sys.stderr)
                return 1
            print(f"report {args.report_id}: {result.verdict}: {result.detail}")
        elif args.command == "prune":
            days = args.days if args.days is not None else config.retention_days
            print(f"deleted {store.prune(days)} reports older than {days:g} days")
    except (ValueError, OSError, *DatabaseError) as error:
        print(f"gloob_studio: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
