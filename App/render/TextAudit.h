// A record of the texts drawn in one frame, for the checks of the game's
// languages: every text must lie on the screen, must not run into another
// text, and must have a glyph for every character. Off (and costing nothing
// but a flag test) unless a run switches it on; the game does so for
// headless runs with GLOOB_TEXT_AUDIT and reports the frames it photographs.
#pragma once

#include "base/Rect.h"

#include <string>
#include <vector>

class TextAudit final
{
public:
    struct Entry
    {
        std::string font;
        std::string text;
        Rect box;                // where the text's lines lie; width 0 when not known
        std::u32string missing;  // characters the font has no glyph for
        int layer = 0;           // texts of different layers never run into each other
    };

    static void Enable(bool on);
    static bool Enabled() { return enabled; }
    // Forgets the texts of the frame before.
    static void BeginFrame();
    // Notes a text drawn in this frame.
    static void Note(const std::string& font, const std::string& text, const Rect& box, const std::u32string& missing);
    // Everything drawn so far lies under a layer that covers the whole screen
    // (a dialog's dim layer): texts drawn from now on sit above it, and the
    // ones below are no longer in their way.
    static void CoverAll();
    // The faults of this frame, one line each: missing glyphs, a text that
    // leaves the screen (`screen`), two different texts whose boxes overlap by
    // more than `slack` pixels each way.
    static std::vector<std::string> Faults(const Rect& screen, float slack = 2);
    static const std::vector<Entry>& Entries() { return entries; }

private:
    static bool enabled;
    static std::vector<Entry> entries;
    static int layer;
};
