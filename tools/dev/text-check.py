#!/usr/bin/env python3
"""text-check: the game's translatable texts and their catalogues.

  text-check.py pot SOURCE_DIR OUTPUT.pot
      Extracts every marked text (Tr, TrN, TrNoop) of App/ and game/, and the
      painted words of the texture painters (Say, PaintedWords in
      tools/textures), with xgettext into a template catalogue.
  text-check.py unmarked SOURCE_DIR
      Lists the string literals of App/ and game/ that read as words for the
      player (prose, a sentence's punctuation, painted capitals) but are not
      marked, and exits 1 when there is one. Literals that only the log, the
      terminal or the files see are passed over by the call they are given
      to (gLog.Write, printf, Usage, ...) or by their form (file paths,
      settings keys). A text that stays English on purpose (a proper name, a
      key name) is listed in po/untranslated.txt.
  text-check.py catalogues SOURCE_DIR
      Extracts a fresh template, then checks every po/<code>.po named in po/LINGUAS: `msgfmt --check` passes,
      every text of the template is translated and none is fuzzy, and each
      translation holds the same placeholders ({1}, {2}, ...) as its English
      text. Exits 1 on the first catalogue with a fault, after listing all.

Limits: the literal scanner knows C++ string and character literals, comments
and raw strings well enough for this code base, not every corner of C++.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOMS = ("App", "game")
KEYWORDS = ["-kTr", "-kTrN:1,2", "-kTrNoop", "-kSay", "-kPaintedWords"]
# The texture painters' words (TextureKit::Say, PaintedWords) go into the same template.
PAINTERS = os.path.join("tools", "textures")

# Files whose texts never reach the game's screen: diagnostics for the log,
# the developer's script and tutorial languages, the hardware tester's log
# lines, the reader of the catalogues itself, the command line (the terminal
# speaks English, as --help does), and the crash report window, which runs in
# a process of its own after a fault and stays English on purpose, and the
# text audit's findings, which the language tests read.
NOT_SHOWN = {
    "App/base/Catalogue.cpp", "App/base/PluralRule.cpp", "App/base/Translation.cpp",
    "App/base/DiagnosticLog.cpp", "App/base/Object.h", "App/base/RScript.cpp",
    "App/render/HWTester.cpp", "App/render/Image.cpp", "App/render/TextAudit.cpp", "App/audio/Sound.cpp", "App/audio/Music.cpp",
    "App/net/WebClient.cpp",
    "game/app/ScriptRunner.cpp", "game/app/main.cpp", "game/app/CrashReport.cpp",
    "game/app/CrashReportWindow.cpp", "game/screens/HowToPlayCommands.cpp", "game/core/Resources.cpp",
}

# Calls whose texts reach only the log, the terminal or a file.
QUIET_CALLS = re.compile(
    r"(gLog\.Write|fprintf|printf|snprintf|Usage|runtime_error|logic_error|invalid_argument|GLOOB_CHECK|"
    r"LogFailure|ReportLoadFailure|perror|static_assert|DiagnosticLog|WriteLine|Log|debugName|AddMigration|"
    r"DrawDebugText)\s*\($")
# Where a literal is itself the key or name of something, not a text.
KEY_CALLS = re.compile(
    r"(Get|Set|Has|GetBool|SetBool|GetInt|SetInt|GetFloat|SetFloat|GetString|SetString|Remove|Load|LoadFile|"
    r"Strip|Texture|Sound|GetFont|Font|Music|Find|FindChild|Attribute|Tag|Child|Event|Play|Fire|Named|"
    r"DataPath|SetDebugName|getenv|Open|Key|Value|Read|Write|Exists|Path|Image|Sprite|PlaySong|FadeIn|"
    r"GetXML|GetValue|GetAttribute)\s*\($")


def sources(root):
    for room in ROOMS:
        for folder, _, names in os.walk(os.path.join(root, room)):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(folder, name)


def literals(text):
    """(offset, value) of every ordinary string literal outside comments."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"' and i > 0 and text[i - 1] == "R":
            m = re.match(r'"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            i = n if end < 0 else end + len(m.group(1)) + 2
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            yield i, text[i + 1:j]
            i = j + 1
        else:
            i += 1


def reads_as_words(value):
    letters = re.sub(r"\\.", " ", value)
    if not re.search(r"[A-Za-z]{2}", letters):
        return False
    # File paths, resource names, format-only strings and identifiers.
    if re.search(r"\\\\|/|\.(png|jpg|ogg|xm|cfg|txt|xml|mo|dat|gif)\b|^[%\w.:-]*$", value) and not re.match(
            r"^[A-Z][A-Z' ]+[!?.]*$", value):
        return False
    if re.match(r"^[a-z0-9_.:-]+$", value):  # keys and identifiers
        return False
    # A lone capitalised word without punctuation is a key ("PRODUCT") or a name.
    # A word before a number or name put in ("LEVEL %d", "Level {1}") is a text too.
    return bool(re.search(r"[A-Za-z][ ,][A-Za-z]|[A-Za-z][!?.:]$", letters) or
                re.search(r"[A-Za-z]{2} (%[-0-9.]*[dsuf]|\{[1-9]\})", value))


# Calls that put their text on the screen: any literal with a letter given to
# one is shown, whatever its form ("Exported").
SHOWN_CALLS = re.compile(r"(SetText|Draw::Text|Render|TellPlayer|MessageBox|AskYesNo|DrawTransformed|Fatal)\s*\($")


def enclosing_call(text, offset):
    """The text before the innermost open parenthesis around offset, and that parenthesis' offset."""
    depth = 0
    i = offset - 1
    while i >= 0:
        c = text[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                if c != "(":
                    return "", -1
                start = i
                while start > 0 and (text[start - 1].isalnum() or text[start - 1] in "_:.>-"):
                    start -= 1
                return text[start:i + 1], i
            depth -= 1
        elif c == ";" and depth == 0:
            return "", -1
        i -= 1
    return "", -1


def marked(text, offset):
    """Whether a literal lies inside Tr(...), TrN(...) or TrNoop(...)."""
    at = offset
    while True:
        call, paren = enclosing_call(text, at)
        if paren < 0:
            return False
        name = re.sub(r".*[:.>]", "", call[:-1])
        if name in ("Tr", "TrN", "TrNoop"):
            return True
        if QUIET_CALLS.search(call) or KEY_CALLS.search(call):
            return "quiet"
        at = paren


def unmarked(root):
    keep = set()
    listed = os.path.join(root, "po", "untranslated.txt")
    if os.path.exists(listed):
        for line in open(listed, encoding="utf-8"):
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                keep.add(line)
    found = []
    for path in sources(root):
        if os.path.relpath(path, root).replace(os.sep, "/") in NOT_SHOWN:
            continue
        text = open(path, encoding="utf-8").read()
        # Preprocessor lines (includes, #error) say nothing to the player.
        blank = re.sub(r"(?m)^\s*#.*$", lambda m: " " * len(m.group(0)), text)
        found_literals = list(literals(blank))
        # The calls around a literal are read with every literal's contents
        # blanked, so that brackets and semicolons inside texts do not count.
        chars = list(blank)
        for offset, value in found_literals:
            for k in range(offset + 1, offset + 1 + len(value)):
                chars[k] = " "
        blank = "".join(chars)
        for offset, value in found_literals:
            if value in keep:
                continue
            if not reads_as_words(value):
                call, _ = enclosing_call(blank, offset)
                if not (SHOWN_CALLS.search(call) and re.search(r"[A-Za-z]{2}", value)) or "\\" in value:
                    continue
            if marked(blank, offset):
                continue
            line = text.count("\n", 0, offset) + 1
            found.append("%s:%d: \"%s\"" % (os.path.relpath(path, root), line, value))
    for entry in found:
        print(entry)
    if found:
        print("%d player-visible text(s) not marked with Tr/TrN/TrNoop (or listed in po/untranslated.txt)" % len(found))
        return 1
    return 0


def pot(root, output):
    files = [os.path.relpath(p, root) for p in sources(root)]
    painters = os.path.join(root, PAINTERS)
    files += sorted(os.path.join(PAINTERS, n) for n in os.listdir(painters) if n.endswith(".cpp"))
    command = ["xgettext", "--language=C++", "--from-code=UTF-8", "--no-wrap", "-k"] + KEYWORDS + [
        "--package-name=gloob", "--msgid-bugs-address=gloob@brightmossgames.com",
        "--add-comments=TRANSLATORS:", "--sort-by-file", "-o", output] + files
    return subprocess.call(command, cwd=root)


def parse_po(path):
    """Entries of a catalogue: dicts with msgid, msgid_plural, msgstr (list), fuzzy."""
    entries, entry, field = [], None, None

    def unquote(s):
        return bytes(s.strip()[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")

    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if not line:
            continue
        if line.startswith("#,") and "fuzzy" in line:
            if entry and entry.get("done"):
                entries.append(entry)
                entry = None
            entry = entry or {"msgid": "", "msgid_plural": None, "msgstr": {}, "fuzzy": False}
            entry["fuzzy"] = True
            continue
        if line.startswith("#"):
            continue
        m = re.match(r'(msgid|msgid_plural|msgstr|msgstr\[(\d+)\]|msgctxt)\s+(".*")$', line)
        if m:
            key = m.group(1)
            if key in ("msgid", "msgctxt") and entry and entry.get("done"):
                entries.append(entry)
                entry = None
            entry = entry or {"msgid": "", "msgid_plural": None, "msgstr": {}, "fuzzy": False}
            if key.startswith("msgstr"):
                entry["done"] = True
                field = ("msgstr", int(m.group(2) or 0))
                entry["msgstr"][field[1]] = unquote(m.group(3))
            else:
                field = (key, None)
                entry[key] = unquote(m.group(3))
        elif line.startswith('"') and entry is not None and field:
            if field[0] == "msgstr":
                entry["msgstr"][field[1]] += unquote(line)
            else:
                entry[field[0]] = (entry[field[0]] or "") + unquote(line)
    if entry:
        entries.append(entry)
    return entries


def placeholders(text):
    return sorted(set(re.findall(r"\{[1-9]\}", text)))


def catalogues(root, template):
    linguas = [w for line in open(os.path.join(root, "po", "LINGUAS"), encoding="utf-8")
               for w in line.split("#")[0].split()]
    wanted = {e["msgid"]: e for e in parse_po(template) if e["msgid"]}
    failed = False
    for code in linguas:
        path = os.path.join(root, "po", code + ".po")
        faults = []
        if not os.path.exists(path):
            faults.append("missing")
        else:
            with tempfile.TemporaryDirectory() as scratch:
                check = subprocess.run(["msgfmt", "--check", "-o", os.path.join(scratch, "out.mo"), path],
                                       capture_output=True, text=True)
                if check.returncode != 0:
                    faults.append("msgfmt --check: " + check.stderr.strip())
            have = {e["msgid"]: e for e in parse_po(path) if e["msgid"]}
            for msgid, english in wanted.items():
                entry = have.get(msgid)
                if entry is None:
                    faults.append("no entry for \"%s\"" % msgid)
                    continue
                if entry["fuzzy"]:
                    faults.append("fuzzy: \"%s\"" % msgid)
                forms = entry["msgstr"]
                if not forms or any(not t for t in forms.values()):
                    faults.append("not translated: \"%s\"" % msgid)
                    continue
                english_marks = set(placeholders(msgid)) | set(placeholders(english["msgid_plural"] or ""))
                for index, translated in forms.items():
                    marks = set(placeholders(translated))
                    # A plural form for exactly one may leave the count out.
                    if marks != english_marks and not (english["msgid_plural"] and marks < english_marks
                                                       and index == 0):
                        faults.append("placeholders %s instead of %s in \"%s\"" % (
                            sorted(marks), sorted(english_marks), translated))
            for msgid in have:
                if msgid not in wanted:
                    faults.append("obsolete entry \"%s\" (not in the template)" % msgid)
        for fault in faults:
            print("po/%s.po: %s" % (code, fault))
        failed = failed or bool(faults)
        if not faults:
            print("po/%s.po: %d texts, complete" % (code, len(wanted)))
    return 1 if failed else 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "unmarked":
        return unmarked(argv[2])
    if len(argv) >= 4 and argv[1] == "pot":
        return pot(os.path.abspath(argv[2]), os.path.abspath(argv[3]))
    if len(argv) >= 3 and argv[1] == "catalogues":
        with tempfile.TemporaryDirectory() as scratch:
            template = os.path.join(scratch, "fresh.pot")
            if pot(os.path.abspath(argv[2]), template) != 0:
                print("xgettext failed")
                return 1
            return catalogues(argv[2], template)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
