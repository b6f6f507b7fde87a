// The credits: opened from the options dialog and closed with Done; the list
// scrolls and loops.
#include "FlowSupport.h"

#include "dialogs/CreditsDialog.h"
#include "dialogs/Options.h"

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
