/*
 * Runs one texture generator from its command line to its stamp file. The constructor reads the
 * arguments, an optional PO catalogue and the manifest, and sets ok only when all three succeed.
 * The kit then gets canvases sized from the manifest through Begin or PaintFrames, gets its
 * painted words through Say, and hands each finished canvas to Save, which checks the size and
 * writes the PNG. Say and Save share the wordsChanged flag, so every Say call for a picture must
 * come before that picture's Save. Finish comes last: it checks the written set against the
 * manifest and writes the stamp.
 */
#include "TextureKit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// The text of a quoted PO string with its escapes undone.
std::string Unquote(const std::string& line)
{
    // The text runs from the first quote to the last, so escaped quotes inside need no extra
    // handling; a line with fewer than two quotes yields an empty string.
    const size_t open = line.find('"'), close = line.rfind('"');
    std::string out;
    if (open == std::string::npos || close <= open) return out;
    for (size_t i = open + 1; i < close; i++)
    {
        // A backslash right before the closing quote is kept as is. Any other escape loses its
        // backslash, and n and t become newline and tab, so "A\tB" gives A, a tab, then B.
        if (line[i] != '\\' || i + 1 >= close)
        {
            out += line[i];
            continue;
        }
        const char e = line[++i];
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    return out;
}

// The plain (not plural, not fuzzy) translations of a PO file.
bool ReadCatalogue(const std::string& path, std::map<std::string, std::string>& words)
{
    std::ifstream in(path);
    if (!in) return false;
    // field points at the string that continuation lines, which start with a quote, extend; it is
    // null after msgid_plural, so those lines are dropped.
    std::string line, id, str, * field = nullptr;
    bool fuzzy = false, plural = false;
    // Keeps an entry only with a non-empty id and translation, which skips the header entry with
    // its empty msgid and any untranslated entry, then resets for the next one.
    auto finish = [&] {
        if (!id.empty() && !str.empty() && !fuzzy && !plural) words[id] = str;
        id.clear(), str.clear(), fuzzy = plural = false, field = nullptr;
    };
    while (std::getline(in, line))
    {
        // Flags come before their msgid. msgstr[n] lines also match the msgstr test below, but
        // their entries are never stored because plural is set.
        if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) fuzzy = true;
        else if (line.rfind("msgid_plural", 0) == 0) plural = true, field = nullptr;
        else if (line.rfind("msgid ", 0) == 0)
        {
            // Closes an entry that no blank line ended; the fuzzy flag was already read from the
            // new entry's comment, so it is carried past the reset.
            if (!id.empty() || !str.empty()) { const bool f = fuzzy; finish(); fuzzy = f; }
            id = Unquote(line), field = &id;
        }
        else if (line.rfind("msgstr", 0) == 0) str = Unquote(line), field = &str;
        else if (line.rfind("\"", 0) == 0 && field) *field += Unquote(line);
        else if (line.empty()) finish();
    }
    // Closes the last entry when the file does not end with a blank line.
    finish();
    return true;
}
} // namespace

TextureKit::TextureKit(std::string kitName, int argc, char** argv) : kit(std::move(kitName))
{
    // Three or five arguments; on any error ok stays false and Finish returns 1.
    if (argc != 4 && argc != 6)
    {
        std::fprintf(stderr, "usage: %s <manifest> <program folder> <stamp file> [<language> <catalogue.po>]\n",
                     argc > 0 ? argv[0] : "make");
        return;
    }
    if (argc == 6)
    {
        language = argv[4];
        if (!ReadCatalogue(argv[5], words))
        {
            std::fprintf(stderr, "textures: cannot read the catalogue %s\n", argv[5]);
            return;
        }
    }
    programDir = argv[2];
    stampFile = argv[3];
    std::string error;
    if (!manifest.Load(argv[1], error))
    {
        std::fprintf(stderr, "textures: %s\n", error.c_str());
        return;
    }
    ok = true;
}

const ManifestEntry& TextureKit::Entry(const std::string& name) const
{
    const ManifestEntry* e = manifest.Find(name);
    // A texture listed for another kit is refused just like an unknown name.
    if (!e || e->kit != kit)
    {
        std::fprintf(stderr, "textures: %s is not a texture of the %s kit\n", name.c_str(), kit.c_str());
        std::exit(1);
    }
    return *e;
}

std::unique_ptr<Canvas> TextureKit::Begin(const std::string& name) const
{
    const ManifestEntry& e = Entry(name);
    return std::make_unique<Canvas>(e.width, e.height);
}

void TextureKit::Save(const std::string& name, Canvas& canvas)
{
    const ManifestEntry& e = Entry(name);
    if (canvas.Width() != e.width || canvas.Height() != e.height)
    {
        std::fprintf(stderr, "textures: %s painted at %dx%d, listed as %dx%d\n", name.c_str(), canvas.Width(),
                     canvas.Height(), e.width, e.height);
        failed = true;
        return;
    }
    if (e.tinted)
        canvas.MakeGrey();
    // For a language only the pictures whose words it changed; the game takes
    // the English picture for every other.
    const bool changed = wordsChanged;
    // Cleared on every Save so that each picture is judged only by the Say calls since the
    // previous Save.
    wordsChanged = false;
    if (Translating() && !changed)
    {
        // Counted as written so that Finish does not report it, although no file is made.
        written.insert(e.name);
        return;
    }
    std::filesystem::path file = std::filesystem::path(programDir) / e.path;
    // A listed path a/b.png, for example, becomes a/<language>/b.png under the program folder.
    if (Translating()) file = file.parent_path() / language / file.filename();
    std::error_code ec;
    // A failure to create the folders is ignored here; SavePng then fails and reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!canvas.SavePng(file.string()))
    {
        std::fprintf(stderr, "textures: cannot write %s\n", file.string().c_str());
        failed = true;
        return;
    }
    written.insert(e.name);
}

void TextureKit::PaintFrames(const std::string& name,
                             const std::function<void(cairo_t*, int, double, double)>& paint)
{
    const ManifestEntry& e = Entry(name);
    auto canvas = Begin(name);
    cairo_t* cr = canvas->Cr();
    const double fw = e.FrameWidth();
    // Each frame gets its own origin: with fw 32, frame 3 is shifted by 96 and clipped to 32 wide.
    // save and restore keep that shift and clip from reaching the next frame.
    for (int i = 0; i < e.frames; ++i)
    {
        cairo_save(cr);
        cairo_translate(cr, fw * i, 0);
        cairo_rectangle(cr, 0, 0, fw, e.height);
        cairo_clip(cr);
        cairo_new_path(cr);
        paint(cr, i, fw, e.height);
        cairo_restore(cr);
    }
    Save(name, *canvas);
}

std::string TextureKit::Say(const char* english)
{
    const auto found = words.find(english);
    // A translation equal to the English counts as no change, so it does not force the picture to
    // be written.
    if (found == words.end() || found->second == english) return english;
    wordsChanged = true;
    return found->second;
}

int TextureKit::Finish()
{
    if (!ok)
        return 1;
    // A language's run paints only what has words; English paints everything.
    for (const auto& e : manifest.Entries())
        if (e.kit == kit && !written.count(e.name) && !Translating())
        {
            std::fprintf(stderr, "textures: the %s kit did not paint %s\n", kit.c_str(), e.name.c_str());
            failed = true;
        }
    if (failed)
        return 1;
    // Reached only when nothing failed. The stamp holds the kit name and the image count, such as
    // "icons 42".
    std::ofstream stamp(stampFile, std::ios::trunc);
    stamp << kit << " " << written.size() << "\n";
    std::printf("textures: %s kit wrote %zu images\n", kit.c_str(), written.size());
    // Also returns 1 when the stamp could not be written.
    return stamp ? 0 : 1;
}
