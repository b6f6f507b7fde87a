"""Decoding and validating crash reports exactly as the game sends them.

The game sends `GET /cgi-bin/errorreport.cgi?<encoded>` where <encoded> is

    <product in lower case, spaces as _> <ERRORREPORT>...</ERRORREPORT>

with 25 punctuation characters written as %xx (lower-case hex) and every other
byte as it is: letters, digits and bytes above 127 arrive unencoded, and a "+"
is "%2b", never a space. The report body is a flat run of <NAME>value</NAME>
elements with no escaping; the player's description (<USER>) may itself hold
"<" and ">", so it is taken up to its last closing tag.

Everything here treats the input as hostile: sizes are bounded before any
work, bytes are read as Latin-1 (the game's 8-bit text model), control bytes
become spaces, and every field is checked against what the game can send.
"""

from __future__ import annotations

import dataclasses
import re

# A whole report from the game is a few kilobytes; the player's description
# is at most 254 characters. Anything far larger is not from the game.
MAX_QUERY_BYTES = 64 * 1024
MAX_FIELD_CHARS = 8 * 1024
MAX_FRAMES = 256
MAX_MODULES = 512
MAX_USER_CHARS = 1024
# The journal of the game that crashed: zlib-packed, at most 24 KB, in base64.
MAX_JOURNAL_CHARS = 40 * 1024
_BASE64 = re.compile(r"[A-Za-z0-9+/]*={0,2}")

_NAME = re.compile(rb"[A-Z][A-Z0-9_]{0,31}")
_PRODUCT = re.compile(r"[a-z0-9_][a-z0-9_.\-]{0,63}")
_FRAME = re.compile(r"([0-9A-Fa-f]{4}):([0-9A-Fa-f]{8})")
_MODULE_ENTRY = re.compile(r"([0-9A-Fa-f]{4})=(.*)")
_HEX = re.compile(r"[0-9A-Fa-f]{1,16}")

# Elements the game writes once each; anything else is kept as "extra".
KNOWN_FIELDS = (
    "MODULE", "SIGNAL", "FAULT_ADDRESS", "PRODUCT", "VERSION", "RUNTIME",
    "FULLSCREEN", "SAFEMODE", "RESOLUTION", "OS", "DDRAW", "EXTENDED_INFO",
    "BUILD_ID",
)


class ReportError(ValueError):
    """The request is not a report the game could have sent."""


@dataclasses.dataclass
class Frame:
    module: int          # 1-based index into modules; 0 = outside any module
    offset: int

    def key(self) -> str:
        return f"{self.module:04X}:{self.offset:08X}"


@dataclasses.dataclass
class Report:
    product_key: str                    # the lower-case name before the report
    fields: dict[str, str]
    frames: list[Frame]
    modules: dict[int, str]             # module number -> path
    user: str
    extra: dict[str, str]

    @property
    def product(self) -> str:
        return self.fields.get("PRODUCT") or self.product_key

    @property
    def version(self) -> str:
        return self.fields.get("VERSION", "")

    @property
    def journal(self) -> str:
        """The packed journal of the game that crashed (base64), or ""."""
        return self.extra.get("GAMEJOURNAL", "")

    @property
    def fault_update(self) -> int | None:
        """The update of that game the fault came in, when the report says."""
        value = self.extra.get("GAMEUPDATE", "")
        return int(value) if value else None

    def module_path(self, number: int) -> str:
        return self.modules.get(number, "")


def percent_decode(raw: bytes) -> bytes:
    """Undoes the game's encoding: %xx becomes the byte, nothing else changes
    ("+" stays "+"). A "%" not followed by two hex digits is kept as it is."""
    out = bytearray()
    i, n = 0, len(raw)
    while i < n:
        c = raw[i]
        if c == 0x25 and i + 2 < n and _is_hex(raw[i + 1]) and _is_hex(raw[i + 2]):
            out.append(int(raw[i + 1:i + 3], 16))
            i += 3
        else:
            out.append(c)
            i += 1
    return bytes(out)


def _is_hex(b: int) -> bool:
    return 0x30 <= b <= 0x39 or 0x41 <= b <= 0x46 or 0x61 <= b <= 0x66


def clean_text(raw: bytes, limit: int) -> str:
    """Latin-1 text with every control byte (and DEL) as a space, cut to limit."""
    text = raw[: limit * 4].decode("latin-1")
    text = "".join(" " if (ord(ch) < 32 or ord(ch) == 127) else ch for ch in text)
    return text[:limit]


def parse_elements(body: bytes) -> list[tuple[str, bytes]]:
    """Splits a flat <NAME>value</NAME> run. USER is taken to its last closing
    tag, because the player's text may contain tags of its own."""
    elements: list[tuple[str, bytes]] = []
    pos, n = 0, len(body)
    while pos < n:
        if body[pos:pos + 1] != b"<":
            raise ReportError("text outside an element")
        end = body.find(b">", pos)
        if end < 0:
            raise ReportError("unterminated tag")
        name = body[pos + 1:end]
        if not _NAME.fullmatch(name):
            raise ReportError("bad element name")
        close = b"</" + name + b">"
        start = end + 1
        stop = body.rfind(close, start) if name == b"USER" else body.find(close, start)
        if stop < 0:
            raise ReportError("element without its closing tag")
        elements.append((name.decode("ascii"), body[start:stop]))
        pos = stop + len(close)
        if len(elements) > MAX_FRAMES + 64:
            raise ReportError("too many elements")
    return elements


def decode(query: bytes) -> Report:
    """The report carried by the raw query string of an intake request."""
    if len(query) > MAX_QUERY_BYTES:
        raise ReportError("report too large")
    text = percent_decode(query)
    space = text.find(b" ")
    if space <= 0:
        raise ReportError("no product name")
    product_key = clean_text(text[:space], 64)
    if not _PRODUCT.fullmatch(product_key):
        raise ReportError("bad product name")
    rest = text[space + 1:]
    if not (rest.startswith(b"<ERRORREPORT>") and rest.endswith(b"</ERRORREPORT>")):
        raise ReportError("not an error report")
    body = rest[len(b"<ERRORREPORT>"):-len(b"</ERRORREPORT>")]
    if body == b"(null)":
        # The game crashed before its application existed: nothing but the fact.
        return Report(product_key, {}, [], {}, "", {})

    fields: dict[str, str] = {}
    frames: list[Frame] = []
    modules: dict[int, str] = {}
    extra: dict[str, str] = {}
    user = ""
    for name, value in parse_elements(body):
        if name == "STACKWALK":
            m = _FRAME.fullmatch(value.decode("latin-1"))
            if not m:
                raise ReportError("bad stack entry")
            if len(frames) >= MAX_FRAMES:
                raise ReportError("too many stack entries")
            frames.append(Frame(int(m.group(1), 16), int(m.group(2), 16)))
        elif name == "MODULES":
            modules = _parse_modules(value)
        elif name == "USER":
            user = clean_text(value, MAX_USER_CHARS).strip()
        elif name == "GAMEJOURNAL":
            # Kept whole or not at all: a cut journal cannot be unpacked. A
            # bad one costs the report nothing else.
            journal = value.decode("latin-1")
            if len(journal) <= MAX_JOURNAL_CHARS and len(journal) % 4 == 0 and _BASE64.fullmatch(journal):
                extra[name] = journal
        elif name == "GAMEUPDATE":
            # The update of the journal's game the fault came in: a number or nothing.
            update = value.decode("latin-1")
            if re.fullmatch(r"[0-9]{1,9}", update):
                extra[name] = update
        elif name in KNOWN_FIELDS:
            if name in fields:
                raise ReportError(f"{name} given twice")
            fields[name] = clean_text(value, MAX_FIELD_CHARS)
        elif len(extra) < 32:
            extra[name] = clean_text(value, MAX_FIELD_CHARS)
    for frame in frames:
        if frame.module and frame.module not in modules and modules:
            raise ReportError("stack entry names an unknown module")
    if "FAULT_ADDRESS" in fields and not _HEX.fullmatch(fields["FAULT_ADDRESS"]):
        raise ReportError("bad fault address")
    if "BUILD_ID" in fields and not re.fullmatch(r"[0-9a-f]{8,80}", fields["BUILD_ID"]):
        raise ReportError("bad build id")
    return Report(product_key, fields, frames, modules, user, extra)


def _parse_modules(value: bytes) -> dict[int, str]:
    modules: dict[int, str] = {}
    text = clean_text(value, MAX_FIELD_CHARS * 8)
    if not text:
        return modules
    for entry in text.split(";"):
        m = _MODULE_ENTRY.fullmatch(entry)
        if not m:
            raise ReportError("bad module entry")
        number = int(m.group(1), 16)
        if number == 0 or number in modules or len(modules) >= MAX_MODULES:
            raise ReportError("bad module numbering")
        modules[number] = m.group(2)[:1024]
    return modules
