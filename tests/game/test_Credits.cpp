// The credits: opened from the options dialog and closed with Done; the list
// scrolls and loops.
#include "FlowSupport.h"

#include "dialogs/CreditsDialog.h"
#include "dialogs/Options.h"

#include <cmath>

TEST_F(FlowTest, TheCreditsOpenFromTheOptionsAndLoopUntilDone)
{
    StartGame();
    auto* options = new Options(app.get());
    app->gadgets.Add(options);
    Step(30);

    float height = 0;
    int updates = 0;
    bool looped = false;
    float lowest = 0;
    Respond([&] {
        for (int i = app->gadgets.Count() - 1; i >= 0; i--)
        {
            auto* credits = dynamic_cast<CreditsDialog*>(app->gadgets.GetGadget(i));
            if (!credits || !credits->InModalLoop()) continue;
            height = credits->TotalHeight();
            lowest = std::min(lowest, credits->offset);
            // One pass of the list and a little more, then Done.
            if (++updates == int(4 * height) + 200)
            {
                looped = credits->looped;
                credits->OnCommand(credits->doneButton);
            }
        }
    });
    options->OnCommand(options->creditsButton);
    Respond(nullptr);
    EXPECT_GT(height, 100);
    EXPECT_TRUE(looped);
    // The list wrapped: it never scrolled a whole pass past its start.
    EXPECT_GE(lowest, -height);
    Step(5);
    for (int i = 0; i < app->gadgets.Count(); i++)
        EXPECT_EQ(dynamic_cast<CreditsDialog*>(app->gadgets.GetGadget(i)), nullptr) << "the credits stayed up";
}

// Lines fade in at the bottom of the list's window and out at its top: a line
// reaching past either edge is not drawn at all, so no letter is ever cut.
TEST(Credits, LinesFadeAtTheWindowEdgesAndNoneShowsCut)
{
    const float top = CreditsDialog::kWindowTop;
    const float bottom = top + CreditsDialog::kWindowHeight;
    const float band = CreditsDialog::kFadeBand;
    const float h = 15;
    struct Case
    {
        const char* name;
        float y;
        float low, high;  // the opacity expected, inclusive
    };
    const Case cases[] = {
        {"wholly above the window", top - 40, 0, 0},
        {"cut by the top edge", top - h / 2, 0, 0},
        {"touching the top edge", top, 0, 0},
        {"just inside the top", top + 3, 0.01f, 0.2f},
        {"half way through the top band", top + band / 2, 0.45f, 0.55f},
        {"in the middle", (top + bottom) / 2 - h / 2, 1, 1},
        {"half way through the bottom band", bottom - h - band / 2, 0.45f, 0.55f},
        {"touching the bottom edge", bottom - h, 0, 0},
        {"cut by the bottom edge", bottom - h / 2, 0, 0},
        {"wholly below the window", bottom + 10, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float a = CreditsDialog::EdgeOpacity(c.y, h);
        EXPECT_GE(a, c.low);
        EXPECT_LE(a, c.high);
    }
    // Scrolling a line through the window: the opacity rises, holds and falls
    // without a jump.
    float last = 0;
    for (float y = bottom; y >= top - h; y -= 0.25f)
    {
        const float a = CreditsDialog::EdgeOpacity(y, h);
        EXPECT_LE(std::fabs(a - last), 0.25f / band + 1e-4f) << "at y " << y;
        last = a;
    }
}
