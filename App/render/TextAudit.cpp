/*
 * Keeps the texts drawn in one frame in static storage and checks them on request. Enable and
 * BeginFrame empty the list, Note appends each non-empty text stamped with the current layer, and
 * CoverAll raises that layer so that later texts are compared only with one another. Faults walks
 * the list once, reporting missing glyphs, boxes outside the slack-widened screen and overlapping
 * pairs.
 */
#include "render/TextAudit.h"

#include "base/String.h"

#include <algorithm>

bool TextAudit::enabled = false;
std::vector<TextAudit::Entry> TextAudit::entries;
int TextAudit::layer = 0;

void TextAudit::Enable(bool on)
{
    enabled = on;
    entries.clear();
}

void TextAudit::BeginFrame()
{
    entries.clear();
    layer = 0;
}

void TextAudit::CoverAll()
{
    if (enabled) layer++;
}

void TextAudit::Note(const std::string& font, const std::string& text, const Rect& box, const std::u32string& missing)
{
    // Empty texts are never recorded, so they take part in no check.
    if (!enabled || text.empty()) return;
    entries.push_back({font, text, box, missing, layer});
}

namespace
{
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}
} // namespace

std::vector<std::string> TextAudit::Faults(const Rect& screen, float slack)
{
    std::vector<std::string> faults;
    for (size_t i = 0; i < entries.size(); i++)
    {
        const Entry& e = entries[i];
        for (char32_t c : e.missing)
            faults.push_back(String::Format("no glyph for U+%04X in %s (%s)", unsigned(c), Quoted(e.text).c_str(),
                                            e.font.c_str()));
        // A box of unknown size still reports its missing glyphs but skips the screen and overlap
        // checks.
        if (e.box.width <= 0) continue;
        const Rect& b = e.box;
        if (b.x < screen.x - slack || b.y < screen.y - slack || b.x + b.width > screen.x + screen.width + slack ||
            b.y + b.height > screen.y + screen.height + slack)
            faults.push_back(String::Format("%s leaves the screen: %.0f,%.0f %.0fx%.0f", Quoted(e.text).c_str(), b.x,
                                            b.y, b.width, b.height));
        // Each pair is compared once, with j after i, so a fault names the earlier-drawn text
        // first.
        for (size_t j = i + 1; j < entries.size(); j++)
        {
            const Entry& o = entries[j];
            // The same text drawn twice (a shadow, a glow) is one text.
            if (o.box.width <= 0 || o.text == e.text || o.layer != e.layer) continue;
            // The overlap on each axis is the length of the intersection, and it is negative when
            // the boxes are apart. For example, x 0..10 against 8..20 gives 10 - 8 = 2, which
            // slack 2 does not report; both axes must exceed it.
            const float overlapX = std::min(b.x + b.width, o.box.x + o.box.width) - std::max(b.x, o.box.x);
            const float overlapY = std::min(b.y + b.height, o.box.y + o.box.height) - std::max(b.y, o.box.y);
            if (overlapX > slack && overlapY > slack)
                faults.push_back(String::Format("%s runs into %s", Quoted(e.text).c_str(), Quoted(o.text).c_str()));
        }
    }
    return faults;
}
