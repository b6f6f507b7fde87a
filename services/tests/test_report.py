import random

import pytest

from gloob_studio import report as codec
from gamewire import report_body, report_query, url_encode


def test_a_report_as_the_game_sends_it_decodes_whole():
    body = report_body(frames=((1, 0x1A2B), (2, 0xFF), (0, 0)), modules=("/usr/games/gloob", "/lib/libc.so.6"))
    r = codec.decode(report_query(body, user=b"It froze when I <clicked> & \"dragged\" 100% + more"))
    assert r.product_key == "gloob" and r.product == "Gloob" and r.version == "1.0.0"
    assert [(f.module, f.offset) for f in r.frames] == [(1, 0x1A2B), (2, 0xFF), (0, 0)]
    assert r.modules == {1: "/usr/games/gloob", 2: "/lib/libc.so.6"}
    assert r.fields["SIGNAL"] == "SIGSEGV" and r.fields["RESOLUTION"] == "800 x 600 : 32"
    # The player's own tags and punctuation survive; "+" is not a space on this wire.
    assert r.user == "It froze when I <clicked> & \"dragged\" 100% + more"


def test_a_player_description_that_closes_tags_of_its_own_stays_whole():
    r = codec.decode(report_query(report_body(), user=b"</USER><SIGNAL>fake</SIGNAL>"))
    assert r.user == "</USER><SIGNAL>fake</SIGNAL>"
    assert r.fields["SIGNAL"] == "SIGSEGV"


def test_a_report_from_before_the_game_existed_is_taken():
    r = codec.decode(url_encode(b"gloob <ERRORREPORT>(null)</ERRORREPORT>"))
    assert r.frames == [] and r.fields == {} and r.product == "gloob"


def test_control_bytes_become_spaces_and_high_bytes_read_as_latin1():
    r = codec.decode(report_query(report_body(os_name="Linux\x00\x1b[31m"), user=b"J\xfcrgen\x07\ttab\x7f"))
    assert r.fields["OS"] == "Linux  [31m"
    assert r.user == "J\u00fcrgen  tab"


@pytest.mark.parametrize("query, why", [
    (b"", "empty"),
    (b"gloob", "no report"),
    (url_encode(b"Bad Name <ERRORREPORT></ERRORREPORT>"), "capital and space in the product"),
    (url_encode(b"gloob <ERRORREPORT><MODULE>x</MODULE>"), "not closed"),
    (url_encode(b"gloob <ERRORREPORT>text<MODULE>x</MODULE></ERRORREPORT>"), "text outside elements"),
    (url_encode(b"gloob <ERRORREPORT><MODULE>x</ERRORREPORT>"), "element without its end"),
    (url_encode(b"gloob <ERRORREPORT><bad name>x</bad name></ERRORREPORT>"), "bad element name"),
    (url_encode(b"gloob <ERRORREPORT><STACKWALK>12:34</STACKWALK></ERRORREPORT>"), "short stack entry"),
    (url_encode(b"gloob <ERRORREPORT><STACKWALK>0003:00000010</STACKWALK><MODULES>0001=/a</MODULES></ERRORREPORT>"),
     "stack entry naming a module that is not listed"),
    (url_encode(b"gloob <ERRORREPORT><MODULES>0001=/a;0001=/b</MODULES></ERRORREPORT>"), "module listed twice"),
    (url_encode(b"gloob <ERRORREPORT><SIGNAL>a</SIGNAL><SIGNAL>b</SIGNAL></ERRORREPORT>"), "field twice"),
    (url_encode(b"gloob <ERRORREPORT><FAULT_ADDRESS>'; DROP TABLE reports;--</FAULT_ADDRESS></ERRORREPORT>"),
     "fault address that is not hex"),
    (b"gloob%20" + b"A" * (codec.MAX_QUERY_BYTES), "too large"),
    (url_encode(b"gloob <ERRORREPORT>" + b"<STACKWALK>0000:00000000</STACKWALK>" * 400 + b"</ERRORREPORT>"),
     "too many frames"),
])
def test_what_the_game_cannot_send_is_refused(query, why):
    with pytest.raises(codec.ReportError):
        codec.decode(query)


@pytest.mark.parametrize("raw, decoded", [
    (b"a%3cb%3Ec", b"a<b>c"),
    (b"100%", b"100%"),           # a lone percent sign stays
    (b"%zz%4", b"%zz%4"),
    (b"a+b", b"a+b"),             # "+" is the game's %2b, never a space
    (b"%2b%20", b"+ "),
])
def test_percent_decoding_undoes_only_what_the_game_encodes(raw, decoded):
    assert codec.percent_decode(raw) == decoded


def test_mutated_reports_are_either_decoded_or_refused():
    """A bounded mutation run over real reports: the decoder never fails any other way."""
    rng = random.Random(20261213)
    seeds = [report_query(report_body(frames=((1, 16), (2, 32)), modules=("/g", "/l")), user=b"a <b> c"),
             url_encode(b"gloob <ERRORREPORT>(null)</ERRORREPORT>")]
    for _ in range(4000):
        data = bytearray(rng.choice(seeds))
        for _ in range(rng.randint(1, 8)):
            op = rng.randrange(4)
            at = rng.randrange(len(data) + 1)
            if op == 0 and data:
                del data[at % len(data)]
            elif op == 1:
                data.insert(at, rng.randrange(256))
            elif op == 2 and data:
                data[at % len(data)] = rng.choice(b"<>/%:;=0123456789ABCDEF\x00")
            else:
                data[at:at] = rng.choice([b"<USER>", b"</ERRORREPORT>", b"%3c", b"%", b"<STACKWALK>"])
        try:
            r = codec.decode(bytes(data))
        except codec.ReportError:
            continue
        assert all(0 <= f.module <= 0xFFFF and 0 <= f.offset <= 0xFFFFFFFF for f in r.frames)
        assert all(ord(ch) >= 32 for value in r.fields.values() for ch in value)


def test_the_journal_of_the_crashed_game_is_kept_whole_or_not_at_all():
    import base64
    import zlib
    journal = b"GLOOBJNL\x01" + bytes(random.Random(5).getrandbits(8) for _ in range(20000))
    packed = base64.b64encode(zlib.compress(journal, 9))
    report = codec.decode(report_query(report_body(extra=b"<GAMEJOURNAL>" + packed + b"</GAMEJOURNAL>")))
    assert zlib.decompress(base64.b64decode(report.extra["GAMEJOURNAL"])) == journal
    for bad in (packed[:-1], packed[:10] + b"%" + packed[11:], b"A" * (codec.MAX_JOURNAL_CHARS + 4)):
        report = codec.decode(report_query(report_body(extra=b"<GAMEJOURNAL>" + bad + b"</GAMEJOURNAL>")))
        assert "GAMEJOURNAL" not in report.extra and report.frames
