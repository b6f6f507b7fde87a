/*
 * Tests for the gadget tree and input routing in App, plus the global graphics state. Probe
 * records each event it gets as "label:event" text in the fixture's log, and Take drains that log
 * so each check sees only what happened since the previous one. Each fixture test builds a fresh
 * App, adds gadgets made with new to app->gadgets, drives input through MouseMove, MouseDown,
 * MouseDrag and MouseUp, and checks the log and the router's capture and button state. Gadgets are
 * killed at the end so the manager frees them; stack-owned ones are removed instead.
 */
#include "App.h"
#include "render/Graphics.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Logs every event it receives as text, in its own coordinates.
struct Probe : Gadget
{
    // Points at the fixture's vector, which outlives every probe.
    std::vector<std::string>* log;
    std::string label;
    int notified = 0, updates = 0, draws = 0;
    Gadget* target = nullptr;
    // Counts destructor runs across all probes; it is static so the count survives the deletion
    // itself, and tests reset it before relying on it.
    static int deleted;
    Probe(std::vector<std::string>* l, std::string n, float x, float y, float w, float h) : log(l), label(std::move(n))
    {
        SetRect(x, y, w, h);
    }
    ~Probe() override { deleted++; }
    void Say(const std::string& what) { log->push_back(label + ":" + what); }
    void Update() override { updates++; }
    void Draw() override { draws++; }
    // Coordinates arrive relative to the gadget. In the first test the dialog sits at 100,100 and
    // the button at 20,30 inside it, so a press at 130,140 arrives as 10,10.
    void OnMouseDown(int x, int y, int b) override { Say("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(b)); }
    void OnMouseUp(int x, int y, int b) override
    {
        Say("up " + std::to_string(x) + "," + std::to_string(y));
        // A button-like click: report to the target when released over itself.
        if (target && IsHovered()) target->SendNotify(this);
    }
    void OnDragStart(int x, int y) override { Say("dragstart " + std::to_string(x) + "," + std::to_string(y)); }
    void OnDrag(int x, int y) override { Say("drag " + std::to_string(x) + "," + std::to_string(y)); }
    void OnDragEnd(int x, int y) override { Say("dragend"); }
    void OnMouseEnter() override { Say("enter"); }
    void OnMouseLeave() override { Say("leave"); }
    void Notify(void* sender) override { notified++; }
};
int Probe::deleted = 0;
} // namespace

class GadgetTest : public HeadlessTest
{
protected:
    // The App is built after the headless setup and reset before the headless teardown, the
    // reverse order of creation.
    void SetUp() override
    {
        HeadlessTest::SetUp();
        app = std::make_unique<App>();
        app->Startup();
    }
    void TearDown() override
    {
        app.reset();
        HeadlessTest::TearDown();
    }
    std::vector<std::string> Take()
    {
        auto out = log;
        log.clear();
        return out;
    }
    std::unique_ptr<App> app;
    std::vector<std::string> log;
};

TEST_F(GadgetTest, PressGoesToTheDeepestGadgetWhichCapturesIt)
{
    // The button's rectangle is relative to the dialog, so on screen it spans 120,130 to 200,170.
    auto* dialog = new Probe(&log, "dialog", 100, 100, 300, 200);
    auto* button = new Probe(&log, "button", 20, 30, 80, 40);
    dialog->AddChild(button);
    app->gadgets.Add(dialog);

    // The move comes first so the button is hovered and hears enter before the press.
    app->MouseMove(130, 140);
    app->MouseDown(130, 140, -1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"button:enter", "button:down 10,10 -1"}));
    EXPECT_EQ(app->router.CapturedGadget(), button);

    // Released far outside: the captured button still hears it, in its coordinates.
    app->MouseUp(20, 50, -1);
    // The release at 20,50 minus the button's screen origin 120,130 gives -100,-80.
    EXPECT_EQ(Take(), (std::vector<std::string>{"button:up -100,-80"}));
    EXPECT_EQ(app->router.CapturedGadget(), nullptr);
    // A manager deletes only killed gadgets: children made with new are killed too.
    button->Kill();
    dialog->Kill();
}

TEST_F(GadgetTest, DragStartsOnlyBeyondTheThreshold)
{
    auto* g = new Probe(&log, "g", 0, 0, 400, 400);
    app->gadgets.Add(g);
    app->MouseDown(50, 50, -1);
    app->MouseDrag(52, 50);  // exactly 2: no drag (a press does not recompute hover; the move does)
    EXPECT_EQ(Take(), (std::vector<std::string>{"g:down 50,50 -1", "g:enter"}));
    app->MouseDrag(53, 50);
    // Both the drag start and the first drag carry the point that crossed the threshold, 3 pixels
    // from the press.
    EXPECT_EQ(Take(), (std::vector<std::string>{"g:dragstart 53,50", "g:drag 53,50"}));
    app->MouseUp(60, 50, -1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"g:dragend", "g:up 60,50"}));
    g->Kill();
}

TEST_F(GadgetTest, RightPressIsDeliveredButItsReleaseIsNot)
{
    auto* g = new Probe(&log, "g", 0, 0, 400, 400);
    app->gadgets.Add(g);
    // Button 1 here, unlike -1 elsewhere: the press is delivered, but no capture is taken and the
    // release reaches nobody.
    app->MouseDown(10, 10, 1);
    app->MouseUp(10, 10, 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"g:down 10,10 1"}));
    EXPECT_EQ(app->router.CapturedGadget(), nullptr);
    EXPECT_EQ(app->router.ButtonsDown(), 0);
    g->Kill();
}

TEST_F(GadgetTest, AGadgetAddedUnderAHeldButtonCancelsTheClick)
{
    auto* screen = new Probe(&log, "screen", 0, 0, 800, 600);
    auto* button = new Probe(&log, "button", 10, 10, 100, 50);
    button->target = screen;
    app->gadgets.Add(screen);
    app->gadgets.Add(button);

    // A normal click notifies the target.
    app->MouseMove(20, 20);
    app->MouseDown(20, 20, -1);
    app->MouseUp(20, 20, -1);
    EXPECT_EQ(screen->notified, 1);

    // A popup appears under the pointer while the button is held.
    app->MouseDown(20, 20, -1);
    auto* popup = new Probe(&log, "popup", 0, 0, 800, 600);
    app->gadgets.Add(popup);
    // Adding a gadget while a button is held clears the held buttons and the capture, so the
    // following release reaches no gadget and notified stays at 1.
    EXPECT_EQ(app->router.ButtonsDown(), 0);
    EXPECT_EQ(app->router.CapturedGadget(), nullptr);
    app->MouseUp(20, 20, -1);
    EXPECT_EQ(screen->notified, 1);
    screen->Kill();
    button->Kill();
    popup->Kill();
}

TEST_F(GadgetTest, KilledGadgetsVanishAtOnceAndAreDeletedOneUpdateLater)
{
    struct Suicidal : Probe
    {
        using Probe::Probe;
        void Update() override
        {
            Probe::Update();
            Kill();
        }
    };
    Probe::deleted = 0;
    auto* g = new Suicidal(&log, "g", 0, 0, 10, 10);
    app->gadgets.Add(g);
    // During this Update the gadget kills itself, which disables it at once; the second Update is
    // the one that deletes it.
    app->gadgets.Update();
    app->gadgets.Draw();
    EXPECT_EQ(g->draws, 0);  // not drawn in the frame of its death
    EXPECT_EQ(Probe::deleted, 0);  // pointer still valid for the rest of the step
    EXPECT_TRUE(g->disabled);
    app->gadgets.Update();
    EXPECT_EQ(Probe::deleted, 1);
}

TEST_F(GadgetTest, ExclusiveHiddenAndDisabled)
{
    auto* a = new Probe(&log, "a", 0, 0, 800, 600);
    auto* b = new Probe(&log, "b", 0, 0, 100, 100);
    app->gadgets.Add(a);
    app->gadgets.Add(b);

    // An exclusive gadget parks all the others: they are neither updated, drawn nor hit.
    app->gadgets.SetExclusive(a);
    app->gadgets.Update();
    app->gadgets.Draw();
    EXPECT_EQ(app->gadgets.HitTest(50, 50), a);  // b is on top but parked
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0);
    EXPECT_EQ(b->draws, 0);
    app->gadgets.SetExclusive(nullptr);
    EXPECT_EQ(app->gadgets.HitTest(50, 50), b);

    // Hidden skips only drawing; the gadget is still updated and still takes hits unless
    // clickThrough passes them to the gadget below.
    b->hidden = true;
    app->gadgets.Update();
    app->gadgets.Draw();
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(b->draws, 0);
    EXPECT_EQ(app->gadgets.HitTest(50, 50), b);  // hidden still hits
    b->clickThrough = true;
    EXPECT_EQ(app->gadgets.HitTest(50, 50), a);
    b->clickThrough = false;

    Take();
    b->disabled = true;
    app->MouseMove(50, 50);
    app->MouseDown(50, 50, -1);
    app->MouseUp(50, 50, -1);
    // The log is empty, so neither the disabled b nor a beneath it heard the enter, press or
    // release.
    EXPECT_TRUE(Take().empty());
    a->Kill();
    b->Kill();
}

TEST_F(GadgetTest, ModalLoopKeepsTheApplicationRunning)
{
    struct Dialog : Probe
    {
        using Probe::Probe;
        void Update() override
        {
            Probe::Update();
            // The dialog ends its own loop on its fifth update, with result 7.
            if (updates == 5) EndModal(7);
        }
    };
    auto* background = new Probe(&log, "bg", 0, 0, 800, 600);
    auto* dialog = new Dialog(&log, "dialog", 200, 200, 400, 200);
    app->gadgets.Add(background);
    app->gadgets.Add(dialog);
    EXPECT_EQ(dialog->DoModal(), 7);
    // GE, not EQ: the modal loop keeps updating the whole application, so the background runs at
    // least as many updates.
    EXPECT_GE(background->updates, 5);

    // A dialog killed before its loop returns at once with its stored result.
    dialog->Kill();
    EXPECT_EQ(dialog->DoModal(), 7);

    auto* shown = new Probe(&log, "shown", 0, 0, 10, 10);
    app->gadgets.Add(shown);
    // In this setup it returns after exactly one draw of the new gadget.
    shown->WaitUntilDrawn();
    EXPECT_EQ(shown->draws, 1);
    background->Kill();
    shown->Kill();
}

TEST_F(GadgetTest, ClipAndTranslationFollowTheTree)
{
    struct ClipSpy : Gadget
    {
        Rect seenClip;
        float seenX = 0, seenY = 0;
        void Draw() override
        {
            seenClip = gGraphics.ClipRect();
            seenX = gGraphics.offsetX;
            seenY = gGraphics.offsetY;
        }
    };
    // These gadgets live on the stack, so they are removed at the end rather than killed, and the
    // manager never deletes them.
    Gadget parent;
    parent.SetRect(100, 50, 200, 100);
    ClipSpy child;
    child.SetRect(150, 20, 100, 100);  // sticks out of the parent on the right and bottom
    parent.AddChild(&child);
    app->gadgets.Add(&parent);
    app->gadgets.Draw();
    // The child's screen origin is 100+150, 50+20 = 250,70; the parent ends at x 300 and y 150, so
    // the clip is cut to 50 by 80.
    EXPECT_EQ(child.seenClip, Rect(250, 70, 50, 80));
    EXPECT_EQ(child.seenX, 250);
    EXPECT_EQ(child.seenY, 70);
    EXPECT_EQ(gGraphics.offsetX, 0);
    app->gadgets.Remove(&parent);
    parent.RemoveChild(&child);
}

TEST(GraphicsState, StacksAndClipIgnoreUnderflow)
{
    // Pops on empty stacks are ignored, and the colour stays at its reset value of 1,1,1,1.
    gGraphics.Reset();
    gGraphics.PopColor();
    gGraphics.PopClip();
    gGraphics.PopSmoothing();
    EXPECT_EQ(gGraphics.CurrentColor(), Color(1, 1, 1, 1));
    gGraphics.offsetX = 200;
    gGraphics.offsetY = 100;
    gGraphics.SetClip(10, 10, 100, 50);
    // SetClip adds the current offset: 10 + 200 and 10 + 100.
    EXPECT_EQ(gGraphics.ClipRect(), Rect(210, 110, 100, 50));
    gGraphics.PushClip();
    gGraphics.offsetX = 0;
    gGraphics.SetClip(0, 0, 5, 5);
    // PopClip restores the saved clip as stored, in screen coordinates, whatever the offset is
    // now.
    gGraphics.PopClip();
    EXPECT_EQ(gGraphics.ClipRect(), Rect(210, 110, 100, 50));
    // gGraphics is global, so the offsets are zeroed again for the tests that follow.
    gGraphics.offsetX = gGraphics.offsetY = 0;
}
