import os
import sys
import uuid

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))

from gloob_studio.app import Config, create_app  # noqa: E402

# The PostgreSQL server the test script starts (run-tests.sh); without it the
# PostgreSQL cases are skipped, unless the run requires them (as CI does).
PG_URL = os.environ.get("GLOOB_STUDIO_TEST_PG", "")
REQUIRE_PG = os.environ.get("GLOOB_STUDIO_REQUIRE_PG") == "1"


def _fresh_pg_database() -> str:
    import psycopg2
    name = "t_" + uuid.uuid4().hex[:12]
    admin = psycopg2.connect(PG_URL)
    admin.autocommit = True
    with admin.cursor() as cur:
        cur.execute(f"CREATE DATABASE {name}")
    admin.close()
    base, _, query = PG_URL.partition("?")
    root = base.rsplit("/", 1)[0]
    return f"{root}/{name}" + (f"?{query}" if query else "")


@pytest.fixture(params=["sqlite", "postgresql"])
def database_url(request, tmp_path):
    if request.param == "sqlite":
        return "sqlite:///" + str(tmp_path / "studio.db")
    if not PG_URL:
        if REQUIRE_PG:
            pytest.fail("GLOOB_STUDIO_TEST_PG is not set but PostgreSQL tests are required")
        pytest.skip("no PostgreSQL server for this run (services/tests/run-tests.sh starts one)")
    return _fresh_pg_database()


TOKEN = "s3cret-studio-token"


@pytest.fixture
def make_app(database_url, tmp_path):
    def make(**overrides):
        settings = dict(data_dir=str(tmp_path / "data"), database_url=database_url, token=TOKEN,
                        report_burst=0, report_interval=6, retention_days=0, behind_proxy=False)
        settings.update(overrides)
        app = create_app(Config(**settings))
        app.testing = True
        return app
    return make


@pytest.fixture
def app(make_app):
    return make_app()


@pytest.fixture
def client(app):
    return app.test_client()


def studio(client, path, **kwargs):
    return client.get(path, headers={"Authorization": "Bearer " + TOKEN}, **kwargs)
