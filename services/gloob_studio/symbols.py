"""The debug information of each released build, and turning a report's
(module, offset) frames into function, file and line.

A release registers its executable (with its debug information) once; the
file is copied into the studio's data folder under its build id, so a later
build of the same version never replaces it. Symbolising runs binutils'
addr2line on our own stored copy with an argument list (no shell), a fixed
address format and a time limit: nothing from a report reaches a command line
except numbers we format ourselves.
"""

from __future__ import annotations

import dataclasses
import hashlib
import os
import shutil
import struct
import subprocess
import time

ADDR2LINE_SECONDS = 20


@dataclasses.dataclass
class BinaryInfo:
    kind: str            # "elf" or "pe"
    build_id: str        # hex
    load_bias: int       # added to a module offset to get the address the debug info uses


def read_binary_info(path: str) -> BinaryInfo:
    """Reads the build id and address base of an ELF or PE file."""
    with open(path, "rb") as f:
        head = f.read(64)
        if head[:4] == b"\x7fELF":
            return _elf_info(f, head)
        if head[:2] == b"MZ":
            f.seek(0)
            digest = hashlib.sha256(f.read()).hexdigest()[:40]
            pe = struct.unpack_from("<I", head, 0x3C)[0]
            f.seek(pe)
            sig = f.read(4 + 20 + 32)
            if sig[:4] != b"PE\0\0":
                raise ValueError("not a PE file")
            magic = struct.unpack_from("<H", sig, 24)[0]
            f.seek(pe + 24)
            opt = f.read(40)
            image_base = struct.unpack_from("<Q", opt, 24)[0] if magic == 0x20B else struct.unpack_from("<I", opt, 28)[0]
            return BinaryInfo("pe", digest, image_base)
    raise ValueError("neither an ELF nor a PE file")


def _elf_info(f, head: bytes) -> BinaryInfo:
    if head[4] != 2 or head[5] != 1:
        raise ValueError("only 64-bit little-endian ELF files are supported")
    phoff, = struct.unpack_from("<Q", head, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", head, 0x36)
    if phnum == 0 or phnum > 256 or phentsize < 56:
        raise ValueError("ELF file without program headers")
    f.seek(phoff)
    table = f.read(phentsize * phnum)
    bias = None
    build_id = ""
    for i in range(phnum):
        p_type, _flags, p_offset, p_vaddr, _paddr, p_filesz = struct.unpack_from("<IIQQQQ", table, i * phentsize)
        if p_type == 1 and bias is None:             # PT_LOAD: the first one maps the file's start
            bias = p_vaddr - p_offset
        elif p_type == 4 and not build_id:           # PT_NOTE
            f.seek(p_offset)
            notes = f.read(min(p_filesz, 1 << 16))
            build_id = _build_id_from_notes(notes)
    if not build_id:
        raise ValueError("ELF file without a build id (link with --build-id)")
    return BinaryInfo("elf", build_id, bias or 0)


def _build_id_from_notes(notes: bytes) -> str:
    pos = 0
    while pos + 12 <= len(notes):
        namesz, descsz, ntype = struct.unpack_from("<III", notes, pos)
        pos += 12
        name = notes[pos:pos + namesz]
        pos += (namesz + 3) & ~3
        desc = notes[pos:pos + descsz]
        pos += (descsz + 3) & ~3
        if ntype == 3 and name.rstrip(b"\0") == b"GNU":  # NT_GNU_BUILD_ID
            return desc.hex()
    return ""


def add_symbol_file(db, data_dir: str, path: str, product: str, version: str) -> dict:
    """Stores a copy of the executable's debug information for a release."""
    info = read_binary_info(path)
    module_name = os.path.basename(path)
    folder = os.path.join(data_dir, "symbols", info.build_id)
    os.makedirs(folder, exist_ok=True)
    stored = os.path.join(folder, module_name)
    if not os.path.exists(stored):
        tmp = stored + ".tmp"
        shutil.copyfile(path, tmp)
        os.replace(tmp, stored)
    with db.transaction():
        existing = db.one("SELECT id FROM symbol_files WHERE build_id = ?", (info.build_id,))
        if existing is None:
            db.execute("INSERT INTO symbol_files (product, version, build_id, module_name, stored_path, added_at)"
                       " VALUES (?, ?, ?, ?, ?, ?)",
                       (product, version, info.build_id, module_name, stored, int(time.time())))
    return {"build_id": info.build_id, "module": module_name, "kind": info.kind}


@dataclasses.dataclass
class Symbol:
    function: str
    file: str
    line: int


class Symboliser:
    """Finds the stored build behind a report's module and asks addr2line."""

    def __init__(self, db):
        self.db = db

    def symbol_file(self, product: str, version: str, module_path: str, build_id: str = ""):
        name = _basename(module_path)
        if build_id:
            row = self.db.one("SELECT stored_path FROM symbol_files WHERE build_id = ? AND module_name = ?",
                              (build_id, name))
            if row:
                return row[0]
        row = self.db.one("SELECT stored_path FROM symbol_files WHERE lower(product) = lower(?) AND version = ?"
                          " AND module_name = ? ORDER BY added_at DESC, id DESC", (product, version, name))
        return row[0] if row else None

    def lookup(self, stored_path: str, offsets: list[int]) -> list[list[Symbol]]:
        """For each module offset, the chain of (inlined) functions at it, innermost first."""
        if not offsets:
            return []
        info = read_binary_info(stored_path)
        addresses = [f"0x{info.load_bias + off:x}" for off in offsets]
        tool = "addr2line"
        if info.kind == "pe" and shutil.which("x86_64-w64-mingw32-addr2line"):
            tool = "x86_64-w64-mingw32-addr2line"
        try:
            run = subprocess.run([tool, "-f", "-C", "-i", "-a", "-e", stored_path, *addresses],
                                 capture_output=True, timeout=ADDR2LINE_SECONDS, check=False, text=True,
                                 errors="replace")
        except (OSError, subprocess.TimeoutExpired):
            return [[] for _ in offsets]
        results: list[list[Symbol]] = []
        lines = run.stdout.splitlines()
        i = 0
        while i < len(lines):
            if lines[i].startswith("0x"):
                results.append([])
                i += 1
                continue
            if not results or i + 1 >= len(lines):
                break
            function, where = lines[i], lines[i + 1]
            i += 2
            file, _, line = where.rpartition(":")
            line = line.split(" ")[0]
            if function == "??" and file in ("??", ""):
                continue
            results[-1].append(Symbol(function, file if file != "??" else "",
                                      int(line) if line.isdigit() else 0))
        while len(results) < len(offsets):
            results.append([])
        return results[:len(offsets)]

    def symbolise(self, product: str, version: str, frames: list[dict], modules: dict[int, str],
                  build_id: str = "") -> list[dict]:
        """Each frame as {module, offset, function, file, line, inlined}; unknown parts left empty."""
        out = [{"module": _basename(modules.get(fr["module"], "")), "offset": fr["offset"],
                "function": "", "file": "", "line": 0, "inlined": []} for fr in frames]
        by_module: dict[int, list[int]] = {}
        for index, fr in enumerate(frames):
            if fr["module"]:
                by_module.setdefault(fr["module"], []).append(index)
        for module, indices in by_module.items():
            path = modules.get(module, "")
            stored = self.symbol_file(product, version, path, build_id)
            if not stored:
                continue
            # Every frame but the first is a return address: the call is the byte before.
            offsets = [max(frames[i]["offset"] - (1 if i else 0), 0) for i in indices]
            for i, chain in zip(indices, self.lookup(stored, offsets)):
                if chain:
                    inner, outer = chain[0], chain[-1]
                    out[i].update(function=inner.function, file=_short_path(inner.file), line=inner.line)
                    out[i]["inlined"] = [f"{s.function} ({_short_path(s.file)}:{s.line})" for s in chain[1:]]
                    if outer is not inner and not out[i]["function"]:
                        out[i]["function"] = outer.function
        return out


def _basename(path: str) -> str:
    return path.replace("\\", "/").rsplit("/", 1)[-1]


def _short_path(path: str) -> str:
    """Source paths from the build machine, from the project's own folders on."""
    path = path.replace("\\", "/")
    for room in ("/game/", "/App/", "/platform/", "/tools/", "/tests/"):
        at = path.rfind(room)
        if at >= 0:
            return path[at + 1:]
    return path
