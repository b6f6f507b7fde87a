// The input router on its own, with no application object: pointer capture,
// keyboard and wheel focus and hover belong to the router that is installed,
// and the gadgets reach the application only through the router's host.
#include "gui/GadgetManager.h"
#include "gui/Hyperlink.h"
#include "gui/InputRouter.h"
#include "render/Graphics.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Records what the gadgets ask of the application.
struct RecordingHost : GadgetHost
{
    std::vector<CursorKind> cursors;
    int ticks = 0;
    int quitAfterTicks = 1000;
    std::vector<std::string> opened;
    void SetCursor(CursorKind cursor) override { cursors.push_back(cursor); }
    void Tick() override { ticks++; }
    bool IsQuitting() const override { return ticks >= quitAfterTicks; }
    bool OpenURL(const std::string& address) override
    {
        opened.push_back(address);
        return true;
    }
};

// Logs the events it receives, in its own coordinates.
struct Listener : Gadget
{
    std::vector<std::string>* log;
    std::string label;
    Listener(std::vector<std::string>* l, std::string name, float x, float y, float w, float h)
        : log(l), label(std::move(name))
    {
        SetRect(x, y, w, h);
        UseGrabCursor();
    }
    void Say(const std::string& what) { log->push_back(label + ":" + what); }
    void OnMouseDown(int x, int y, int) override { Say("down " + std::to_string(x) + "," + std::to_string(y)); }
    void OnMouseUp(int x, int y, int) override { Say("up " + std::to_string(x) + "," + std::to_string(y)); }
    void OnDrag(int x, int y) override { Say("drag " + std::to_string(x) + "," + std::to_string(y)); }
    void OnMouseEnter() override { Say("enter"); }
    void OnMouseLeave() override { Say("leave"); }
    void OnKeyDown(int key) override { Say("key " + std::to_string(key)); }
    void OnMouseWheel(int delta) override { Say("wheel " + std::to_string(delta)); }
};
} // namespace

class InputRouterTest : public HeadlessTest
{
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // The device alone (no application): window pixels are logical ones.
        gGraphics.Reset();
        ASSERT_TRUE(gGraphics.Startup());
        router.Install(top, host);
    }
    void TearDown() override
    {
        router.Uninstall();
        top.DeleteAll();
        gGraphics.Shutdown();
        HeadlessTest::TearDown();
    }
    std::vector<std::string> Take()
    {
        auto out = log;
        log.clear();
        return out;
    }

    RecordingHost host;
    GadgetManager top;
    InputRouter router;
    std::vector<std::string> log;
};

TEST_F(InputRouterTest, TheCapturedGadgetKeepsTheDragOutsideItsRectangleUntilRelease)
{
    auto* handle = new Listener(&log, "handle", 100, 100, 50, 50);
    auto* other = new Listener(&log, "other", 300, 100, 100, 100);
    top.Add(handle);
    top.Add(other);

    router.MouseMove(110, 110);
    router.MouseDown(110, 110, -1);
    EXPECT_EQ(router.CapturedGadget(), handle);
    EXPECT_TRUE(router.MoveIsDrag());
    EXPECT_EQ(Take(), (std::vector<std::string>{"handle:enter", "handle:down 10,10"}));

    // Over the other gadget: the drag stays with the handle, in its coordinates;
    // the other gadget is only hovered.
    router.MouseDrag(320, 120);
    EXPECT_EQ(Take(), (std::vector<std::string>{"handle:drag 220,20", "handle:leave", "other:enter"}));
    EXPECT_EQ(router.HoveredGadget(), other);
    EXPECT_EQ(host.cursors.back(), CursorKind::Grab) << "the dragging gadget's cursor, through the host";

    router.MouseUp(320, 120, -1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"handle:up 220,20"}));
    EXPECT_EQ(router.CapturedGadget(), nullptr);
    EXPECT_EQ(router.ButtonsDown(), 0);
    EXPECT_FALSE(router.MoveIsDrag());
}

TEST_F(InputRouterTest, AGadgetThatGoesAwayTakesItsFocusCaptureAndHoverWithIt)
{
    auto* screen = new Listener(&log, "screen", 0, 0, 800, 600);
    auto* box = new Listener(&log, "box", 10, 10, 100, 40);
    top.Add(screen);
    top.Add(box);
    router.MouseMove(20, 20);
    router.MouseDown(20, 20, -1);
    box->TakeKeyboardFocus();
    box->TakeWheelFocus();
    ASSERT_EQ(router.KeyboardFocus(), box);
    ASSERT_EQ(router.WheelFocus(), box);
    ASSERT_EQ(router.CapturedGadget(), box);
    ASSERT_EQ(router.HoveredGadget(), box);

    top.Remove(box);
    delete box;
    EXPECT_EQ(router.KeyboardFocus(), nullptr);
    EXPECT_EQ(router.WheelFocus(), nullptr);
    EXPECT_EQ(router.CapturedGadget(), nullptr);
    EXPECT_EQ(router.HoveredGadget(), nullptr);
    Take();

    // Keys and the wheel reach nobody now; the screen behind takes the free focus.
    router.KeyDown('A');
    router.MouseWheel(120);
    EXPECT_TRUE(Take().empty());
    screen->TakeFreeKeyboardFocus();
    EXPECT_EQ(router.KeyboardFocus(), screen);
    router.KeyDown('A');
    EXPECT_EQ(Take(), (std::vector<std::string>{"screen:key 65"}));
}

TEST_F(InputRouterTest, FocusBelongsToTheInstalledRouter)
{
    auto* field = new Listener(&log, "field", 10, 10, 100, 40);
    top.Add(field);
    field->TakeKeyboardFocus();
    EXPECT_TRUE(field->HoldsKeyboardFocus());

    {
        GadgetManager otherTop;
        InputRouter other;
        other.Install(otherTop, host);
        EXPECT_FALSE(field->HoldsKeyboardFocus());
        EXPECT_EQ(other.KeyboardFocus(), nullptr);
    }
    // The other router went away without being the one installed again.
    EXPECT_EQ(InputRouter::Current(), nullptr);
    router.Install(top, host);
    EXPECT_TRUE(field->HoldsKeyboardFocus());
    EXPECT_EQ(router.KeyboardFocus(), field);
}

TEST_F(InputRouterTest, AModalGadgetRunsTheHostsLoopUntilItEndsOrTheHostQuits)
{
    // Ends from inside the host's tick, as a dialog's button would.
    struct EndingHost : RecordingHost
    {
        Gadget* modal = nullptr;
        int endAt = 0;
        void Tick() override
        {
            RecordingHost::Tick();
            if (ticks == endAt) modal->EndModal(7);
        }
    };
    EndingHost ending;
    router.Install(top, ending);
    auto* dialog = new Gadget;
    top.Add(dialog);
    ending.modal = dialog;

    ending.endAt = 3;
    EXPECT_EQ(dialog->DoModal(), 7);
    EXPECT_EQ(ending.ticks, 3);

    // A host that quits ends the loop as well, without a result of its own.
    ending.ticks = 0;
    ending.endAt = -1;
    ending.quitAfterTicks = 5;
    dialog->DoModal();
    EXPECT_EQ(ending.ticks, 5);
    EXPECT_FALSE(dialog->InModalLoop());
}

TEST_F(InputRouterTest, ALinkOpensItsAddressThroughTheHost)
{
    auto* link = new Hyperlink;
    link->address = "https://example.org/help";
    top.Add(link);
    link->Press();
    EXPECT_EQ(host.opened, (std::vector<std::string>{"https://example.org/help"}));

    // With no router installed there is no application to open it.
    router.Uninstall();
    link->Press();
    EXPECT_EQ(host.opened.size(), 1u);
}
