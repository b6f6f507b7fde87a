import os
import subprocess
import sys

SERVICES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cli(data, *args):
    return subprocess.run([sys.executable, "-m", "gloob_studio", "--data", str(data), *args], cwd=SERVICES,
                          capture_output=True, text=True, timeout=60)


def test_a_release_published_from_the_command_line_into_a_new_folder_is_listed(tmp_path):
    data = tmp_path / "not" / "made" / "yet"
    added = cli(data, "release", "add", "1.2.0", "https://example.org/gloob-1.2.0")
    assert added.returncode == 0, added.stderr
    listed = cli(data, "release", "list")
    assert listed.stdout.split() == ["Gloob", "1.2.0", "https://example.org/gloob-1.2.0"]


def test_command_line_mistakes_get_a_message_and_a_failure_status(tmp_path):
    for args, words in [
        (("release", "add", "1.0", "javascript:alert(1)"), "http"),
        (("release", "remove", "9.9"), "no release"),
        (("symbols", "add", str(tmp_path / "missing"), "--version", "1.0"), "No such file"),
    ]:
        run = cli(tmp_path / "data", *args)
        assert run.returncode == 1 and words in run.stderr and "Traceback" not in run.stderr
    unusable = tmp_path / "file"
    unusable.write_text("")
    run = cli(unusable, "migrate")
    assert run.returncode == 1 and "Traceback" not in run.stderr
