// The reusable widgets driven headless through the application's real mouse
// and key routing: buttons, hyperlinks, edit boxes and sliders.
#include "gui/Button.h"
#include "gui/EditBox.h"
#include "base/Utf8.h"
#include "base/ProfileManager.h"
#include "render/Font.h"
#include "gui/Hyperlink.h"
#include "base/IOBuffer.h"
#include "gui/Keyboard.h"
#include "gui/Slider.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"
#include "render/RenderSupport.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// Counts the notifications each sender gives it.
struct Listener final : Gadget
{
    std::vector<void*> senders;
    void Notify(void* sender) override { senders.push_back(sender); }
    int CountFrom(void* sender) const { return int(std::count(senders.begin(), senders.end(), sender)); }
};

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kGrey = 0xFF808080u;
} // namespace

class WidgetTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        gLog.SetQuiet(true);
        Start();
        EditBox::pasteDisabled = false;
        platform::SetClipboardText("");
        listener = Add(new Listener());
        listener->SetRect(0, 0, 800, 600);
    }
    void TearDown() override
    {
        // Newest first, so that the listener, parent of the buttons set up on it, goes last.
        for (auto it = made.rbegin(); it != made.rend(); ++it) Delete(*it);
        made.clear();
        fonts.clear();
        EditBox::pasteDisabled = false;
        for (int code = 0; code < 256; code++) platform::SetScriptedKey(uint8_t(code), false);
        gLog.SetQuiet(false);
        RenderTest::TearDown();
    }

    // Puts a widget on the screen (top level); it is deleted when the test ends.
    template <class T> T* Add(T* gadget)
    {
        app->gadgets.Add(gadget);
        made.push_back(gadget);
        return gadget;
    }
    // A widget that its Setup places under the listener; deleted when the test ends.
    template <class T> T* Keep(T* gadget)
    {
        made.push_back(gadget);
        return gadget;
    }
    void Delete(Gadget* gadget)
    {
        if (Gadget* parent = gadget->Parent()) parent->RemoveChild(gadget);
        else app->gadgets.Remove(gadget);
        delete gadget;
    }

    // A binary font whose glyphs are white boxes as wide as their advance minus
    // one pixel, 12 high; `advances` lists every defined character.
    // Characters beyond 255 go into the font's section of wide glyphs.
    Font* MakeFont(const std::map<char32_t, int>& advances)
    {
        IOBuffer out;
        out.WriteInt(1);
        int narrow = 0;
        for (const auto& entry : advances) narrow += entry.first < 256 ? 1 : 0;
        out.WriteInt(narrow);
        int slot = 0;
        auto record = [&](int advance) {
            out.WriteInt(0);
            out.WriteFloat(float((slot % 10) * 24));
            out.WriteFloat(float((slot / 10) * 14));
            out.WriteFloat(float(std::max(0, advance - 2)));
            out.WriteFloat(11);
            out.WriteInt(advance);
            out.WriteInt(0);
            out.WriteInt(0);
            slot++;
        };
        for (const auto& [code, advance] : advances)
            if (code < 256)
            {
                out.WriteByte(uint8_t(code));
                record(advance);
            }
        if (narrow < int(advances.size()))
        {
            for (char c : std::string("WIDE")) out.WriteByte(uint8_t(c));
            out.WriteInt(int(advances.size()) - narrow);
            for (const auto& [code, advance] : advances)
                if (code >= 256)
                {
                    out.WriteInt(int(code));
                    record(advance);
                }
        }
        std::string folder = "Fonts/widget" + std::to_string(fonts.size());
        EXPECT_TRUE(out.SaveToFile(data / (folder + "/font.description")));
        Image page = MakeImage(256, 256, [](int, int) { return 0xFFFFFFFFu; });
        EXPECT_TRUE(page.SavePNG(data / (folder + "/data0.png")));
        fonts.push_back(std::make_unique<Font>());
        EXPECT_TRUE(fonts.back()->Load(folder));
        return fonts.back().get();
    }

    // Letters a-z, A-Z, digits, the space and a few signs, each 10 wide; 'i' is 4 and 'W' 16.
    Font* PlainFont()
    {
        std::map<char32_t, int> advances;
        for (const char* c = " abcdefghjklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVXYZ0123456789-/."; *c; c++)
            advances[static_cast<unsigned char>(*c)] = 10;
        advances['i'] = 4;
        advances['W'] = 16;
        return MakeFont(advances);
    }

    // An image of `frames` frames side by side, each filled with its colour,
    // with a transparent column at the left edge of every frame.
    static Image Strip(int width, int height, const std::vector<uint32_t>& colors)
    {
        int frameWidth = width / int(colors.size());
        return MakeImage(width, height, [&](int x, int) {
            size_t frame = std::min(colors.size() - 1, size_t(x / frameWidth));
            return x % frameWidth == 0 ? 0u : colors[frame];
        });
    }

    void DrawScreen() { Frame([&] { app->gadgets.Draw(); }); }

    Listener* listener = nullptr;
    std::vector<Gadget*> made;
    std::vector<std::unique_ptr<Font>> fonts;
};

// ---------------------------------------------------------------- Button

TEST_F(WidgetTest, ButtonImageWidthChoosesThreeOrFourFrames)
{
    struct Case
    {
        int width, frames;
        float frameWidth;
    };
    for (Case c : {Case{300, 3, 100}, Case{200, 4, 50}, Case{240, 3, 80}, Case{12, 3, 4}, Case{16, 4, 4}})
    {
        auto* button = Keep(new Button());
        button->Setup(listener, MakeImage(c.width, 20, [](int, int) { return kRed; }), 10, 20, nullptr, nullptr);
        ASSERT_NE(button->strip, nullptr);
        EXPECT_EQ(button->strip->FrameCount(), c.frames) << c.width;
        EXPECT_FLOAT_EQ(button->rect.width, c.frameWidth) << c.width;
        EXPECT_FLOAT_EQ(button->rect.height, 20);
        EXPECT_FLOAT_EQ(button->rect.x, 10);
        EXPECT_EQ(button->Parent(), listener);
    }
}

TEST_F(WidgetTest, ButtonDrawsTheFrameOfItsState)
{
    // Four frames: normal red, hover green, down blue, disabled grey.
    auto* four = Add(new Button());
    four->SetImage(Strip(400, 40, {kRed, kGreen, kBlue, kGrey}));
    four->SetTarget(listener, false);
    four->rect.x = 100;
    four->rect.y = 100;
    auto* three = Add(new Button());
    three->SetImage(Strip(300, 40, {kRed, kGreen, kBlue}));
    three->rect.x = 300;
    three->rect.y = 100;

    auto colourAt = [&](int x, int y) {
        DrawScreen();
        return Pixel(x, y) | 0xFF000000u;
    };
    EXPECT_EQ(colourAt(150, 120), kRed);
    app->MouseMove(150, 120);
    EXPECT_EQ(colourAt(150, 120), kGreen);
    app->MouseDown(150, 120, -1);
    EXPECT_EQ(colourAt(150, 120), kBlue);
    app->MouseUp(150, 120, -1);
    EXPECT_EQ(colourAt(150, 120), kGreen);
    four->disabled = true;
    EXPECT_EQ(colourAt(150, 120), kGrey);

    // A three-frame button has no disabled frame: it keeps the hover rule.
    three->disabled = true;
    EXPECT_EQ(colourAt(350, 120), kRed);
    three->disabled = false;
    app->MouseMove(350, 120);
    three->disabled = true;
    EXPECT_EQ(colourAt(350, 120), kGreen);
}

TEST_F(WidgetTest, ReleasingOutsideTheButtonCancelsTheClick)
{
    auto* button = Keep(new Button());
    button->Setup(listener, MakeImage(300, 40, [](int, int) { return kRed; }), 100, 100, nullptr, nullptr);

    // Press, leave, release: nothing.
    app->MouseMove(120, 110);
    app->MouseDown(120, 110, -1);
    app->MouseDrag(400, 400);
    EXPECT_FALSE(button->IsHovered());
    app->MouseUp(400, 400, -1);
    EXPECT_EQ(listener->CountFrom(button), 0);
    EXPECT_FALSE(button->down);

    // Press, leave, come back, release: one click.
    app->MouseMove(120, 110);
    app->MouseDown(120, 110, -1);
    app->MouseDrag(400, 400);
    app->MouseDrag(125, 112);
    app->MouseUp(125, 112, -1);
    EXPECT_EQ(listener->CountFrom(button), 1);

    // Other buttons do nothing.
    app->MouseDown(120, 110, 1);
    app->MouseUp(120, 110, 1);
    EXPECT_EQ(listener->CountFrom(button), 1);
}

TEST_F(WidgetTest, DoubleClickNotifiesTwiceOnlyWhenFiringOnPress)
{
    auto* normal = Keep(new Button());
    normal->Setup(listener, MakeImage(300, 40, [](int, int) { return kRed; }), 100, 100, nullptr, nullptr);
    auto* onPress = Keep(new Button());
    onPress->Setup(listener, MakeImage(300, 40, [](int, int) { return kRed; }), 300, 100, nullptr, nullptr);
    onPress->fireOnPress = true;

    for (int x : {120, 320})
    {
        app->MouseMove(x, 110);
        app->MouseDown(x, 110, -1);
        app->MouseUp(x, 110, -1);
        app->MouseDoubleClick(x, 110, -1);
        app->MouseUp(x, 110, -1);
    }
    EXPECT_EQ(listener->CountFrom(normal), 1);
    EXPECT_EQ(listener->CountFrom(onPress), 2);
}

TEST_F(WidgetTest, ToggleButtonFiresOnPressAndStaysDownUntilReleasedByItsOwner)
{
    auto* button = Keep(new Button());
    button->Setup(listener, MakeImage(300, 40, [](int, int) { return kRed; }), 100, 100, nullptr, nullptr);
    button->toggle = true;
    app->MouseMove(120, 110);
    app->MouseDown(120, 110, -1);
    EXPECT_EQ(listener->CountFrom(button), 1);
    EXPECT_EQ(button->cursor, CursorKind::Arrow);
    app->MouseUp(120, 110, -1);
    EXPECT_TRUE(button->down);
    app->MouseDown(120, 110, -1);
    app->MouseUp(120, 110, -1);
    EXPECT_EQ(listener->CountFrom(button), 1);
    button->SetDown(false);
    EXPECT_EQ(button->cursor, CursorKind::Hand);
    app->MouseDown(120, 110, -1);
    EXPECT_EQ(listener->CountFrom(button), 2);
    app->MouseUp(120, 110, -1);
}

TEST_F(WidgetTest, ButtonsHitOnlyWhereTheirImageIsOpaqueOrInsideTheirCircle)
{
    // A 30 x 30 frame whose left column is transparent (image in memory).
    auto* fromImage = Keep(new Button());
    fromImage->Setup(listener, Strip(90, 30, {kRed, kGreen, kBlue}), 100, 100, nullptr, nullptr);
    EXPECT_FALSE(fromImage->HitTest(100, 110));
    EXPECT_TRUE(fromImage->HitTest(101, 110));
    EXPECT_FALSE(fromImage->HitTest(130, 110));  // the next frame is not part of the button

    // The same from a file: the strip's first frame is tested.
    ASSERT_TRUE(Strip(90, 30, {kRed, kGreen, kBlue}).SavePNG(data / "Textures/strip.png"));
    auto* fromFile = Keep(new Button());
    fromFile->Setup(listener, "Textures\\strip", 200, 100, nullptr, nullptr);
    EXPECT_FLOAT_EQ(fromFile->rect.width, 30);
    EXPECT_FALSE(fromFile->HitTest(200, 110));
    EXPECT_TRUE(fromFile->HitTest(201, 110));

    // A click on the transparent column goes to what is below.
    app->MouseMove(200, 110);
    app->MouseDown(200, 110, -1);
    app->MouseUp(200, 110, -1);
    EXPECT_EQ(listener->CountFrom(fromFile), 0);

    auto* round = Add(new Button());
    round->SetHitCircle(400, 400, 20);
    EXPECT_TRUE(round->HitTest(400, 400));
    EXPECT_TRUE(round->HitTest(386, 386));   // 19.8 from the centre
    EXPECT_FALSE(round->HitTest(385, 385));  // 21.2: inside the square, outside the circle
    EXPECT_TRUE(round->HitTest(400, 380));
}

TEST_F(WidgetTest, ButtonWithoutItsImageKeepsItsRectangle)
{
    auto* button = Keep(new Button());
    button->Setup(listener, Strip(90, 30, {kRed, kGreen, kBlue}), 100, 100, nullptr, nullptr);
    // Replacing the image by a missing one must not leave the old frame as the hit shape.
    button->SetImage("Textures\\missing");
    EXPECT_EQ(button->hitSprite, nullptr);
    EXPECT_TRUE(button->HitTest(100, 110));
    app->MouseMove(110, 110);
    app->MouseDown(110, 110, -1);
    app->MouseUp(110, 110, -1);
    EXPECT_EQ(listener->CountFrom(button), 1);
    DrawScreen();
    EXPECT_EQ(Pixel(110, 110), 0u);

    SpriteStrip shared;
    ASSERT_TRUE(shared.LoadImage(Strip(90, 30, {kRed, kGreen, kBlue}), 3));
    button->SetStrip(&shared);
    EXPECT_TRUE(button->sharedStrip);
    made.erase(std::find(made.begin(), made.end(), button));
    Delete(button);  // must not delete the shared strip
    EXPECT_EQ(shared.FrameCount(), 3);
}

// ---------------------------------------------------------------- Hyperlink

TEST_F(WidgetTest, HyperlinkLaysOutItsTextAndNotifiesOrOpensOnClick)
{
    Font* font = PlainFont();
    auto* link = Add(new Hyperlink());
    link->font = font;
    link->text = "abc";
    link->x = 400;
    link->y = 300;
    link->Layout(true);
    EXPECT_FLOAT_EQ(link->rect.x, 385);
    EXPECT_FLOAT_EQ(link->rect.width, 30);
    EXPECT_FLOAT_EQ(link->rect.y, 300);
    link->Layout(false);
    EXPECT_FLOAT_EQ(link->rect.x, 400);

    link->target = listener;
    app->MouseMove(405, 305);
    app->MouseDown(405, 305, -1);
    app->MouseUp(405, 305, -1);
    EXPECT_EQ(listener->CountFrom(link), 1);
    app->MouseDown(405, 305, 1);
    app->MouseUp(405, 305, 1);
    EXPECT_EQ(listener->CountFrom(link), 1);

    // Hovered: an underline in the hover colour along the bottom.
    link->hoverColor = Color(1, 1, 0, 1);
    DrawScreen();
    int bottom = int(link->rect.y + link->rect.height) - 1;
    EXPECT_EQ(Pixel(401, bottom), 0xFFFF00u);
    app->MouseMove(10, 10);
    DrawScreen();
    EXPECT_NE(Pixel(401, bottom), 0xFFFF00u);
}

// ---------------------------------------------------------------- EditBox

namespace
{
// One step of typing: a character (OnChar) or a key (OnKeyDown).
struct Stroke
{
    bool key;
    int code;
};
Stroke Ch(int c) { return {false, c}; }
Stroke Key(int vk) { return {true, vk}; }
std::vector<Stroke> Typed(const std::string& s)
{
    std::vector<Stroke> out;
    for (char c : s) out.push_back(Ch(static_cast<unsigned char>(c)));
    return out;
}
std::vector<Stroke> operator+(std::vector<Stroke> a, const std::vector<Stroke>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST_F(WidgetTest, EditBoxTypingAndEditingKeys)
{
    using namespace platform;
    struct Case
    {
        const char* name;
        std::function<void(EditBox&)> setup;
        std::vector<Stroke> strokes;
        std::string text;
        int caret;
        int beeps;
    };
    auto none = [](EditBox&) {};
    auto start = [](const char* text, int caret) {
        return [=](EditBox& box) {
            box.SetText(text);
            box.caret = caret;
        };
    };
    const std::vector<Case> cases = {
        {"first letter capitalised", none, Typed("abc"), "Abc", 3, 0},
        {"capitalising off", [](EditBox& b) { b.capitalizeFirst = false; }, Typed("abc"), "abc", 3, 0},
        {"insert at the caret", start("Ac", 1), Typed("b"), "Abc", 2, 0},
        {"space at the start refused", none, Typed(" "), "", 0, 1},
        {"space after Home refused", start("ab", 2), {Key(VkHome), Ch(' ')}, "ab", 0, 1},
        {"space inside accepted", start("ab", 1), Typed(" "), "a b", 2, 0},
        {"length limit", [](EditBox& b) { b.maxLengthOn = true; b.maxLength = 3; b.SetText("abc"); }, Typed("d"), "abc", 3, 1},
        // 10 per character, caret reserve 4: 31 leaves room for three characters.
        {"width limit", [](EditBox& b) { b.maxWidthOn = true; b.maxWidth = 35; }, Typed("abcd"), "Abc", 3, 1},
        {"width limit counts the new character", [](EditBox& b) { b.maxWidthOn = true; b.maxWidth = 38; b.SetText("abc"); }, Typed("i"), "abci", 4, 0},
        {"refused characters", [](EditBox& b) { b.SetRefusedChars("/."); }, Typed("a/b.c"), "Abc", 3, 2},
        {"allowed characters", [](EditBox& b) { b.SetAllowedChars("0123456789"); }, Typed("1a2"), "12", 2, 1},
        {"character without a glyph dropped silently", none, Typed("a%b") + std::vector<Stroke>{Ch(0xE9)}, "Ab", 2, 0},
        {"codes beyond 8 bits dropped", none, {Ch(0x20AC), Ch('x')}, "X", 1, 0},
        // Tab and Escape also arrive as characters; they are keys, not text, and never beep.
        {"control characters ignored", [](EditBox& b) { b.SetAllowedChars("abc"); }, {Ch(9), Ch(27), Ch(127), Ch('a')}, "A", 1, 0},
        {"backspace in an empty box", none, {Ch(8)}, "", 0, 0},
        {"backspace before the caret", start("abc", 2), {Ch(8)}, "ac", 1, 0},
        {"backspace at the start", start("abc", 0), {Ch(8)}, "abc", 0, 0},
        {"delete at the end", start("abc", 3), {Key(VkDelete)}, "abc", 3, 0},
        {"delete at the caret", start("abc", 0), {Key(VkDelete)}, "bc", 0, 0},
        {"left stops at 0", start("ab", 1), {Key(VkLeft), Key(VkLeft)}, "ab", 0, 0},
        {"right stops at the end", start("ab", 1), {Key(VkRight), Key(VkRight)}, "ab", 2, 0},
        {"home and end", start("abc", 1), {Key(VkHome), Ch('x'), Key(VkEnd), Ch('y')}, "xabcy", 5, 0},
        {"stale caret is brought back into the text", start("abc", 99), {Ch('d')}, "abcd", 4, 0},
    };
    for (const Case& c : cases)
    {
        auto* box = Add(new EditBox());
        box->font = PlainFont();
        box->SetRect(100, 100, 200, 30);
        c.setup(*box);
        int beepsBefore = platform::BeepCount();
        for (const Stroke& s : c.strokes)
        {
            if (s.key) box->OnKeyDown(s.code);
            else box->OnChar(s.code);
        }
        EXPECT_EQ(box->text, c.text) << c.name;
        EXPECT_EQ(box->caret, c.caret) << c.name;
        EXPECT_EQ(platform::BeepCount() - beepsBefore, c.beeps) << c.name;
        EXPECT_EQ(box->caretX, box->font->TextWidth(box->text.substr(0, size_t(box->caret)))) << c.name;
    }
}

TEST_F(WidgetTest, EditBoxKeepsNamesOfEveryScriptTheFontDraws)
{
    // Names as the window system types them: one code point per character.
    struct Case
    {
        const char* name;
        std::u32string typed;
        const char* text;  // what the box holds: UTF-8
        int caretSteps;    // Left presses that reach the start
    };
    const Case cases[] = {
        {"Latin-1 letters", U"J\u00FCrgen \u00D8deg\u00E5rd", "J\xC3\xBCrgen \xC3\x98" "deg\xC3\xA5rd", 14},
        {"Polish letters", U"\u0141ucja", "\xC5\x81ucja", 5},
        {"Cyrillic letters", U"\u0418\u0432\u0430\u043D", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::map<char32_t, int> advances;
        for (char32_t ch : c.typed) advances[ch] = 10;
        auto* box = Add(new EditBox());
        box->font = MakeFont(advances);
        box->SetRect(100, 100, 300, 30);
        box->SetRefusedChars(ProfileManager::kRefusedInNames);
        for (char32_t ch : c.typed) box->OnChar(int(ch));
        EXPECT_EQ(box->text, c.text);
        EXPECT_EQ(box->caretX, 10 * int(c.typed.size()));
        // The caret steps over whole characters, and Backspace takes one whole character.
        box->OnKeyDown(platform::VkLeft);
        EXPECT_EQ(box->caretX, 10 * int(c.typed.size()) - 10);
        box->OnKeyDown(platform::VkRight);
        box->OnChar(8);
        std::string shorter(c.text);
        shorter.resize(Utf8::PreviousStart(shorter, shorter.size()));
        EXPECT_EQ(box->text, shorter);
        for (int i = 0; i < c.caretSteps; i++) box->OnKeyDown(platform::VkLeft);
        EXPECT_EQ(box->caret, 0);
        box->OnKeyDown(platform::VkDelete);
        size_t first = 0;
        Utf8::Next(shorter, first);
        EXPECT_EQ(box->text, shorter.substr(first));
    }
    // A letter the font cannot draw is left out rather than shown as nothing.
    auto* box = Add(new EditBox());
    box->font = MakeFont({{U'a', 10}});
    box->capitalizeFirst = false;
    box->SetRect(100, 100, 300, 30);
    box->OnChar(int(U'\u0416'));
    box->OnChar('a');
    EXPECT_EQ(box->text, "a");
}

TEST_F(WidgetTest, EditBoxEnterTabAndFocus)
{
    auto* name = Add(new EditBox());
    auto* other = Add(new EditBox());
    Font* font = PlainFont();
    name->font = other->font = font;
    name->SetRect(100, 100, 200, 30);
    other->SetRect(100, 200, 200, 30);
    name->target = listener;
    name->nextField = other;

    // Typed keys go to the focused box through the application.
    app->MouseDown(150, 110, -1);
    app->MouseUp(150, 110, -1);
    EXPECT_EQ(app->router.KeyboardFocus(), name);
    app->KeyChar('\r');
    EXPECT_EQ(listener->CountFrom(name), 0);  // empty: Enter refused
    EXPECT_EQ(app->router.KeyboardFocus(), name);
    app->KeyChar('b');
    app->KeyDown(platform::VkTab);
    EXPECT_EQ(app->router.KeyboardFocus(), other);
    app->KeyChar('z');
    EXPECT_EQ(other->text, "Z");
    name->TakeKeyboardFocus();
    app->KeyChar('\r');
    EXPECT_EQ(listener->CountFrom(name), 1);
    EXPECT_EQ(app->router.KeyboardFocus(), nullptr);
    EXPECT_EQ(name->text, "B");

    name->SetText("");
    name->allowEmptyEnter = true;
    name->TakeKeyboardFocus();
    name->OnChar('\r');
    EXPECT_EQ(listener->CountFrom(name), 2);

    // Escape is the holder's (a dialog's Cancel): it reaches the box's parent
    // and leaves the text alone.
    struct Holder final : Gadget
    {
        std::vector<int> chars;
        void OnChar(int key) override { chars.push_back(key); }
    };
    auto* holder = Add(new Holder());
    holder->SetRect(0, 400, 400, 100);
    auto* held = Keep(new EditBox());
    held->font = font;
    held->SetRect(10, 10, 200, 30);
    holder->AddChild(held);
    held->SetText("Kim");
    held->TakeKeyboardFocus();
    app->KeyChar(27);
    EXPECT_EQ(holder->chars, std::vector<int>{27});
    EXPECT_EQ(held->text, "Kim");

    // Without a font the box ignores everything.
    auto* bare = Add(new EditBox());
    bare->SetRect(100, 300, 200, 30);
    bare->OnChar('a');
    bare->OnKeyDown(platform::VkHome);
    app->MouseDown(150, 310, -1);
    app->MouseUp(150, 310, -1);
    EXPECT_EQ(bare->text, "");
    EXPECT_NE(app->router.KeyboardFocus(), bare);
}

TEST_F(WidgetTest, EditBoxClickPutsTheCaretByTheCharacterHalves)
{
    auto* box = Add(new EditBox());
    box->font = PlainFont();
    box->SetRect(100, 100, 200, 30);
    box->margin = 2;
    box->SetText("abc");  // characters 10 wide; the text starts at x 2 in the box
    struct Case
    {
        int x, caret;
    } cases[] = {{1, 0}, {2, 1}, {12, 1}, {17, 1}, {18, 2}, {27, 2}, {28, 3}, {31, 3}, {150, 3}};
    for (Case c : cases)
    {
        box->OnMouseDown(c.x, 10, -1);
        EXPECT_EQ(box->caret, c.caret) << "click at " << c.x;
    }
    box->centered = true;  // text from 100 - 15 = 85
    box->OnMouseDown(84, 10, -1);
    EXPECT_EQ(box->caret, 0);
    box->OnMouseDown(86, 10, -1);
    EXPECT_EQ(box->caret, 1);
    box->OnMouseDown(0, 10, 0);  // middle button: focus only
    EXPECT_EQ(box->caret, 1);
    EXPECT_EQ(app->router.KeyboardFocus(), box);
}

TEST_F(WidgetTest, EditBoxPasteKeepsTheLimitsAndDropsWhatTheFontCannotDraw)
{
    using namespace platform;
    auto* box = Add(new EditBox());
    box->font = PlainFont();
    box->SetRect(100, 100, 200, 30);

    struct Case
    {
        const char* name;
        std::function<void(EditBox&)> setup;
        std::string clipboard;
        std::string text;
        int caret;
    };
    const std::vector<Case> cases = {
        {"inserted at the caret", [](EditBox& b) { b.SetText("ad"); b.caret = 1; }, "bc", "abcd", 3},
        {"no capitalising", [](EditBox&) {}, "ab", "ab", 2},
        // Pasting refuses what typing refuses: a player's name pasted with a
        // comma would split the player in two in the stored list.
        {"refused characters dropped", [](EditBox& b) { b.SetRefusedChars(ProfileManager::kRefusedInNames); }, "Ann,Bob/.", "AnnBob", 6},
        {"a leading space dropped", [](EditBox& b) { b.SetRefusedChars("b"); }, " b a", "a", 1},
        {"control characters dropped", [](EditBox&) {}, "a\tb\r\nc\x7f", "abc", 3},
        {"undefined characters removed", [](EditBox&) {}, "a%b\xE9" "c", "abc", 3},
        {"length limit on the pasted text", [](EditBox& b) { b.maxLengthOn = true; b.maxLength = 3; b.SetText("xy"); }, "abcdef", "xyabc", 5},
        {"width limit on the pasted text", [](EditBox& b) { b.maxWidthOn = true; b.maxWidth = 35; }, "abcdef", "abc", 3},
        {"at most 1024 characters", [](EditBox&) {}, std::string(3000, 'a'), std::string(1024, 'a'), 1024},
        {"empty clipboard", [](EditBox& b) { b.SetText("q"); }, "", "q", 1},
        {"paste turned off", [](EditBox& b) { EditBox::pasteDisabled = true; }, "abc", "", 0},
    };
    Font* font = box->font;
    for (const Case& c : cases)
    {
        box = Add(new EditBox());
        box->font = font;
        box->SetRect(100, 100, 200, 30);
        EditBox::pasteDisabled = false;
        c.setup(*box);
        SetClipboardText(c.clipboard);
        box->Paste();
        EXPECT_EQ(box->text, c.text) << c.name;
        EXPECT_EQ(box->caret, c.caret) << c.name;
    }
    EditBox::pasteDisabled = false;

    // The paste keys: Control+V, Shift+Insert and the right button.
    SetClipboardText("ab");
    box->SetText("");
    box->OnKeyDown('V');
    EXPECT_EQ(box->text, "");
    SetScriptedKey(KeyRControl, true);
    box->OnKeyDown('V');
    SetScriptedKey(KeyRControl, false);
    EXPECT_EQ(box->text, "ab");
    SetScriptedKey(KeyLShift, true);
    box->OnKeyDown(VkInsert);
    SetScriptedKey(KeyLShift, false);
    EXPECT_EQ(box->text, "abab");
    box->OnMouseDown(5, 5, 1);
    EXPECT_EQ(box->text, "ababab");
    EXPECT_EQ(box->caret, 6);
}

TEST_F(WidgetTest, EditBoxScrollsToKeepTheCaretInsideItsMargins)
{
    auto* box = Add(new EditBox());
    box->font = PlainFont();
    box->SetRect(100, 100, 60, 20);
    box->margin = 2;
    box->caretHeight = 600;
    box->backgroundColor = Color(0, 0, 1, 1);
    box->textColor = Color(1, 1, 1, 1);
    box->SetText("abcdefghjk");  // caret x 100
    box->TakeKeyboardFocus();
    DrawScreen();
    // Inner width 56: the caret's right edge meets the inner right edge.
    EXPECT_EQ(box->scroll, 100 - 56 + 4);
    // Text from x 100 + 2 - 48 = 54: 'k' covers 144-152, the caret 154-157.
    EXPECT_EQ(Pixel(150, 110), 0xFFFFFFu);
    EXPECT_EQ(Pixel(153, 110), 0x0000FFu);
    EXPECT_EQ(Pixel(155, 110), 0xFFFFFFu);
    // Nothing is drawn over the margins: not the scrolled-out text, not the tall caret.
    for (int x : {100, 101, 158, 159}) EXPECT_EQ(Pixel(x, 110), 0x0000FFu) << x;
    for (int y : {100, 101, 118, 119}) EXPECT_EQ(Pixel(155, y), 0x0000FFu) << y;

    box->OnKeyDown(platform::VkHome);
    DrawScreen();
    EXPECT_EQ(box->scroll, 0);
    // Without the focus no caret is drawn.
    app->router.SetKeyboardFocus(nullptr);
    box->SetText("");
    DrawScreen();
    EXPECT_EQ(Pixel(103, 110), 0x0000FFu);
    box->TakeKeyboardFocus();
    DrawScreen();
    EXPECT_EQ(Pixel(103, 110), 0xFFFFFFu);
}

TEST(WidgetText, WindowTextBecomesEightBitCharacters)
{
    struct Case
    {
        std::string utf8, latin1;
    } cases[] = {
        {"abc", "abc"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},           // é kept as one 8-bit character
        {"\xE2\x82\xAC" "5", "5"},                    // the euro sign has no 8-bit code
        {"a\xF0\x9F\x98\x80" "b", "ab"},              // neither has an emoji
        {"\xC0\x8D" "x", "x"},                        // an overlong carriage return
        {"\x80\xBF" "y", "y"},                        // stray continuation bytes
        {"z\xC3", "z"},                               // cut short
        {"\xC3" "q", "q"},                            // lead byte without its continuation
    };
    for (const Case& c : cases) EXPECT_EQ(platform::Utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
    EXPECT_EQ(platform::Latin1ToUtf8("\xE9t\xFF"), "\xC3\xA9t\xC3\xBF");
    // Every character the 8-bit text holds goes to the window system and back unchanged.
    for (int c = 32; c <= 255; c++)
    {
        if (c == 127) continue;
        std::string one(1, char(c));
        EXPECT_EQ(platform::Utf8ToLatin1(platform::Latin1ToUtf8(one)), one) << c;
    }
}

// ---------------------------------------------------------------- Slider

TEST_F(WidgetTest, SliderDragSetsAClampedValueAndNotifiesEveryEvent)
{
    auto* slider = Add(new Slider());
    slider->SetRect(100, 100, 120, 20);
    slider->thumbWidth = 10;
    slider->endMargin = 5;
    slider->value = 0.5f;
    slider->SetTarget(listener, false);
    EXPECT_FLOAT_EQ(slider->TrackLength(), 100);
    EXPECT_FLOAT_EQ(slider->ThumbCenter(), 60);
    EXPECT_TRUE(slider->ThumbHit(56, 5));
    EXPECT_FALSE(slider->ThumbHit(54, 5));

    // Grab the thumb 2 pixels right of its centre: the value follows the pointer without a jump.
    app->MouseMove(162, 110);
    EXPECT_TRUE(slider->thumbHovered);
    EXPECT_EQ(slider->cursor, CursorKind::Grab);
    app->MouseDown(162, 110, -1);
    app->MouseDrag(172, 110);
    EXPECT_TRUE(slider->thumbDragging);
    EXPECT_NEAR(slider->value, 0.6f, 1e-5);
    app->MouseDrag(300, 110);
    EXPECT_FLOAT_EQ(slider->value, 1);
    app->MouseDrag(300, 50);  // unchanged value, still reported
    EXPECT_FLOAT_EQ(slider->value, 1);
    app->MouseDrag(0, 110);
    EXPECT_FLOAT_EQ(slider->value, 0);
    EXPECT_EQ(listener->CountFrom(slider), 4);
    app->MouseUp(0, 110, -1);
    EXPECT_FALSE(slider->thumbDragging);

    // A drag that starts off the thumb does nothing.
    app->MouseMove(200, 110);
    EXPECT_FALSE(slider->thumbHovered);
    EXPECT_EQ(slider->cursor, CursorKind::Arrow);
    app->MouseDown(200, 110, -1);
    app->MouseDrag(210, 110);
    app->MouseUp(210, 110, -1);
    EXPECT_FLOAT_EQ(slider->value, 0);
    EXPECT_EQ(listener->CountFrom(slider), 4);

    // A slider too narrow for its thumb has no travel and stays at 0.
    slider->rect.width = 8;
    slider->value = 0;
    app->MouseMove(106, 110);
    app->MouseDown(106, 110, -1);
    app->MouseDrag(150, 110);
    app->MouseUp(150, 110, -1);
    EXPECT_FLOAT_EQ(slider->value, 0);
}

TEST_F(WidgetTest, SliderThumbShowsRestHoverAndDragColours)
{
    auto* slider = Add(new Slider());
    slider->SetRect(100, 100, 120, 20);
    slider->thumbWidth = 10;
    slider->thumbHeight = 10;
    slider->endMargin = 5;
    slider->value = 0.5f;  // thumb from x 155 to 165, y 105 to 115
    DrawScreen();
    EXPECT_EQ(Pixel(160, 110), 0xFFFFFFu);
    EXPECT_EQ(Pixel(160, 103), 0u);
    app->MouseMove(160, 110);
    DrawScreen();
    EXPECT_EQ(Pixel(160, 110), 0xFFFF00u);
    app->MouseDown(160, 110, -1);
    app->MouseDrag(170, 110);
    DrawScreen();
    EXPECT_EQ(Pixel(170, 110), 0x00FF00u);
    app->MouseUp(170, 110, -1);
    app->MouseMove(10, 10);
    EXPECT_FALSE(slider->thumbHovered);
    DrawScreen();
    EXPECT_EQ(Pixel(170, 110), 0xFFFFFFu);

    // Sprites replace the rectangles: the hover sprite while hovered.
    Sprite rest, hover;
    ASSERT_TRUE(rest.LoadImage(MakeImage(6, 6, [](int, int) { return kRed; })));
    ASSERT_TRUE(hover.LoadImage(MakeImage(6, 6, [](int, int) { return kBlue; })));
    slider->thumbSprite = &rest;
    slider->thumbHoverSprite = &hover;
    DrawScreen();
    EXPECT_EQ(Pixel(170, 110), 0xFF0000u);
    app->MouseMove(170, 110);
    DrawScreen();
    EXPECT_EQ(Pixel(170, 110), 0x0000FFu);
    slider->thumbSprite = slider->thumbHoverSprite = nullptr;
}
