// The text audit of the language checks: which texts of a frame it calls
// faults (a missing glyph, a text off the screen, two texts run together)
// and which it lets pass (a text drawn twice for its shadow, touching boxes).
#include "render/TextAudit.h"

#include <gtest/gtest.h>

namespace
{
// TextAudit is reached only through static calls, so its on/off switch is shared by every test.
// Each test here starts with it on and leaves it off.
class TextAuditTest : public ::testing::Test
{
protected:
    void SetUp() override { TextAudit::Enable(true); }
    void TearDown() override { TextAudit::Enable(false); }
};
} // namespace

TEST_F(TextAuditTest, FindsMissingGlyphsTextsOffTheScreenAndTextsRunTogether)
{
    const Rect screen(0, 0, 800, 600);
    struct Case
    {
        const char* what;
        std::vector<TextAudit::Entry> texts;
        std::vector<std::string> faults;
    };
    // Worked cases: "Language" spans 300..420 by 190..206 and "Volume" spans 380..460 by 200..216,
    // so they overlap by 40 x 6 and make a fault. Boxes A and B overlap by only 2 pixels and pass.
    // The same text 2 pixels off is taken as its shadow, and the empty Rect() is checked for
    // glyphs only.
    const Case cases[] = {
        {"a clean frame",
         {{"f", "Play", Rect(10, 10, 40, 16), U""}, {"f", "Quit", Rect(10, 30, 40, 16), U""}},
         {}},
        {"a missing glyph",
         {{"Fonts\\x", "\xD0\x96!", Rect(10, 10, 20, 16), U"\u0416"}},
         {"no glyph for U+0416 in \"\xD0\x96!\" (Fonts\\x)"}},
        {"past the right edge", {{"f", "Long words", Rect(760, 10, 60, 16), U""}},
         {"\"Long words\" leaves the screen: 760,10 60x16"}},
        {"above the top", {{"f", "Up", Rect(10, -8, 20, 16), U""}}, {"\"Up\" leaves the screen: 10,-8 20x16"}},
        {"two texts run together",
         {{"f", "Language", Rect(300, 190, 120, 16), U""}, {"f", "Volume", Rect(380, 200, 80, 16), U""}},
         {"\"Language\" runs into \"Volume\""}},
        {"a shadow drawn under its text",
         {{"f", "Title", Rect(100, 100, 60, 20), U""}, {"f", "Title", Rect(102, 102, 60, 20), U""}},
         {}},
        {"boxes within the slack of each other",
         {{"f", "A", Rect(100, 100, 50, 16), U""}, {"f", "B", Rect(148, 100, 50, 16), U""}},
         {}},
        {"a turned text is checked for glyphs only", {{"f", "Spin", Rect(), U""}}, {}},
    };
    for (const Case& c : cases)
    {
        // Each case starts its own frame, so texts from one case never meet the texts of the next.
        TextAudit::BeginFrame();
        for (const TextAudit::Entry& e : c.texts) TextAudit::Note(e.font, e.text, e.box, e.missing);
        // The whole list of faults is compared, so the count, the order and the wording of each
        // message all matter.
        EXPECT_EQ(TextAudit::Faults(screen), c.faults) << c.what;
    }
}

TEST_F(TextAuditTest, TextsUnderADimLayerAreNoLongerInTheWay)
{
    TextAudit::BeginFrame();
    TextAudit::Note("f", "Menu blurb", Rect(100, 200, 200, 16), U"");
    // The blurb (100..300 by 200..216) overlaps the question (150..350 by 205..221), but the blurb
    // was noted before CoverAll, so there is no fault.
    TextAudit::CoverAll();
    TextAudit::Note("f", "Dialog question", Rect(150, 205, 200, 16), U"");
    EXPECT_TRUE(TextAudit::Faults(Rect(0, 0, 800, 600)).empty());
    // Above the layer they still run into each other, and below it glyphs still count.
    TextAudit::Note("f", "Dialog answer", Rect(160, 210, 100, 16), U"");
    // The answer (160..260 by 210..226) overlaps the question, and both were noted after the
    // layer.
    EXPECT_EQ(TextAudit::Faults(Rect(0, 0, 800, 600)),
              std::vector<std::string>{"\"Dialog question\" runs into \"Dialog answer\""});
    TextAudit::BeginFrame();
    TextAudit::Note("f", "Below", Rect(10, 10, 50, 16), U"\u0416");
    TextAudit::CoverAll();
    // The missing glyph of a covered text is still reported, giving one fault.
    EXPECT_EQ(TextAudit::Faults(Rect(0, 0, 800, 600)).size(), 1u);
}

TEST_F(TextAuditTest, EachFrameStartsEmptyAndAnOffAuditNotesNothing)
{
    // This entry lies off the screen, and BeginFrame drops it.
    TextAudit::Note("f", "Old", Rect(-50, 0, 10, 10), U"");
    TextAudit::BeginFrame();
    EXPECT_TRUE(TextAudit::Entries().empty());
    TextAudit::Enable(false);
    // Noted while the audit was on, this text would fault twice, once for leaving the screen and
    // once for its missing glyph.
    TextAudit::Note("f", "Off", Rect(-50, 0, 10, 10), U"\u0416");
    EXPECT_TRUE(TextAudit::Entries().empty());
    EXPECT_TRUE(TextAudit::Faults(Rect(0, 0, 800, 600)).empty());
}
