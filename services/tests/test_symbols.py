import os
import shutil
import subprocess

import pytest

from conftest import studio
from gamewire import report_body, report_query
from gloob_studio.report import decode
from gloob_studio.symbols import add_symbol_file, read_binary_info

PROGRAM = r"""
#include <stdio.h>
__attribute__((noinline)) int deep_fault(int *p) { return *p + 1; }
__attribute__((noinline)) int middle_step(int *p) { return deep_fault(p) * 2; }
int main(int argc, char **argv) { (void)argv; return middle_step(argc > 5 ? &argc : 0); }
"""


@pytest.fixture(scope="module")
def program(tmp_path_factory):
    """A small program with debug information, a build id and known functions."""
    if not shutil.which("cc"):
        pytest.skip("no C compiler")
    folder = tmp_path_factory.mktemp("prog")
    source = folder / "crashy.c"
    source.write_text(PROGRAM)
    binary = folder / "gloob"
    subprocess.run(["cc", "-g", "-O1", "-fno-omit-frame-pointer", "-Wl,--build-id", "-o", str(binary), str(source)],
                   check=True)
    symbols = {}
    for line in subprocess.run(["nm", str(binary)], capture_output=True, text=True, check=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[2] in ("deep_fault", "middle_step", "main"):
            symbols[parts[2]] = int(parts[0], 16)
    return binary, symbols


def module_offset(binary, address):
    """The offset the game reports: address minus the module's load base."""
    return address - read_binary_info(str(binary)).load_bias


def crash_in(binary, symbols, version="1.0.0"):
    # The faulting instruction a few bytes into deep_fault, then a return address inside middle_step.
    frames = ((1, module_offset(binary, symbols["deep_fault"]) + 2),
              (1, module_offset(binary, symbols["middle_step"]) + 9))
    return report_query(report_body(frames=frames, modules=("/home/ann/games/gloob",), version=version))


def test_a_report_of_a_registered_build_names_its_functions(app, client, program, tmp_path):
    binary, symbols = program
    store = app.extensions["gloob_store"]
    info = add_symbol_file(store.db, str(tmp_path / "data"), str(binary), "Gloob", "1.0.0")
    assert len(info["build_id"]) >= 16
    assert client.get("/cgi-bin/errorreport.cgi", query_string=crash_in(binary, symbols)).status_code == 200
    group = store.groups()[0]
    assert group["title"] == "SIGSEGV in deep_fault"
    report = store.group(group["id"])["reports"][0]
    assert [f["function"] for f in report["frames"]] == ["deep_fault", "middle_step"]
    assert report["frames"][0]["file"].endswith("crashy.c") and report["frames"][0]["line"] == 3
    assert "deep_fault" in studio(client, f"/studio/groups/{group['id']}").get_data(as_text=True)


def test_symbols_added_later_name_and_regroup_the_stored_reports(app, client, program, tmp_path):
    binary, symbols = program
    store = app.extensions["gloob_store"]
    # Two crashes at different bytes of the same function: apart without symbols, one group with them.
    base = module_offset(binary, symbols["deep_fault"])
    for offset in (base + 1, base + 3):
        store.add_report(decode(report_query(report_body(frames=((1, offset),), version="2.0"))))
    assert len(store.groups()) == 2 and all("+0x" in g["title"] for g in store.groups())
    add_symbol_file(store.db, str(tmp_path / "data"), str(binary), "Gloob", "2.0")
    store.resymbolise("Gloob", "2.0")
    groups = store.groups()
    assert [(g["title"], g["count"]) for g in groups] == [("SIGSEGV in deep_fault", 2)]


def test_another_version_is_not_symbolised_with_the_wrong_build(app, program, tmp_path):
    binary, symbols = program
    store = app.extensions["gloob_store"]
    add_symbol_file(store.db, str(tmp_path / "data"), str(binary), "Gloob", "1.0.0")
    store.add_report(decode(crash_in(binary, symbols, version="0.9")))
    assert "deep_fault" not in store.groups()[0]["title"]


def test_a_file_that_is_no_program_is_refused(tmp_path):
    junk = tmp_path / "gloob"
    junk.write_bytes(os.urandom(256))
    with pytest.raises(ValueError):
        read_binary_info(str(junk))


def test_a_report_naming_its_build_id_finds_that_build_whatever_its_version_says(app, program, tmp_path):
    binary, symbols = program
    store = app.extensions["gloob_store"]
    info = add_symbol_file(store.db, str(tmp_path / "data"), str(binary), "Gloob", "1.0.0")
    frames = ((1, module_offset(binary, symbols["deep_fault"]) + 2),)
    body = report_body(frames=frames, modules=("~/games/gloob",), version="1.0.0-local",
                       extra=b"<BUILD_ID>" + info["build_id"].encode() + b"</BUILD_ID>")
    store.add_report(decode(report_query(body)))
    assert store.groups()[0]["title"] == "SIGSEGV in deep_fault"
