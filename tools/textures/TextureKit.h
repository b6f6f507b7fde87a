#pragma once
// The frame of every texture generator: reads the manifest, hands out canvases
// of the listed size, checks and writes the finished images into the program
// folder, and writes the stamp file that tells the build the kit is done.
//
// Painted words go through Say("PLAY!"). Run with a language and its
// catalogue (po/<code>.po), a kit paints the same pictures with the
// catalogue's words and writes only those whose words changed, into
// Textures/<code>/; the game takes them over the English ones.

#include "Canvas.h"
#include "Manifest.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

// Marks painted words in a table for the catalogues; Say translates them where they are painted.
constexpr const char* PaintedWords(const char* english) { return english; }

class TextureKit final
{
public:
    // Reads "<manifest> <program folder> <stamp file> [<language> <catalogue.po>]" from the command line.
    TextureKit(std::string kitName, int argc, char** argv);

    // False when the command line or the manifest is unusable (already reported).
    bool Ok() const { return ok; }
    // The manifest entry of a texture of this kit; stops the program when it is unknown.
    const ManifestEntry& Entry(const std::string& name) const;
    // A transparent canvas of the texture's full size.
    std::unique_ptr<Canvas> Begin(const std::string& name) const;
    // Checks the canvas against the manifest, turns tinted art grey and writes the PNG.
    void Save(const std::string& name, Canvas& canvas);
    // Paints every frame of a strip: the callback draws frame i into a clip of one frame
    // whose top-left corner is the origin; fw and fh are the frame size.
    void PaintFrames(const std::string& name, const std::function<void(cairo_t*, int i, double fw, double fh)>& paint);
    // Reports textures of this kit that were not written, writes the stamp; the process exit code.
    int Finish();
    // The painted words in the kit's language: the catalogue's translation of
    // the English words, or the English words when it has none. The picture
    // being painted is written for the language only when one of its words changed.
    std::string Say(const char* english);
    // Whether the kit paints for a language other than English.
    bool Translating() const { return !language.empty(); }

private:
    std::string kit;
    std::string programDir;
    std::string stampFile;
    Manifest manifest;
    std::set<std::string> written;
    std::string language;
    std::map<std::string, std::string> words;  // English -> the language's
    bool wordsChanged = false;
    bool ok = false;
    bool failed = false;
};
