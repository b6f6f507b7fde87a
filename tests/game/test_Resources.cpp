// The generated asset kit, loaded through the game's own resource lists.
#include "GameFixture.h"

#include "Audio.h"
#include "Music.h"
#include "PlatformAudio.h"

#include <cstdlib>
#include <gtest/gtest.h>

class ResourcesTest : public HeadlessTest
{
};

TEST_F(ResourcesTest, EveryListedResourceLoadsWithoutAMissingResourceMessage)
{
    const char* program = std::getenv("GLOOB_PROGRAM_DIR");
    ASSERT_NE(program, nullptr);
    platform::SetBaseFolder(program);
    LaunchOptions options;
    options.headless = true;
    options.silent = false;  // load the sounds and the music too, into an output nobody hears
    platform::AudioSetNullOutput(true);
    options.dataFolder = data.path;
    auto app = std::make_unique<GloobApp>(options);
    int boxes = platform::MessageBoxCount();
    app->Startup();
    app->Load();
    EXPECT_EQ(platform::MessageBoxCount(), boxes);
    std::vector<std::string> problems = app->CheckResources();
    for (const std::string& p : problems) ADD_FAILURE() << p;
    EXPECT_EQ(app->LoadedCount(), app->LoadTotal());
    ASSERT_NE(app->GetMusic(), nullptr);
    EXPECT_GE(app->GetMusic()->SongPosition("Gloob Dance"), 0);

    // The game starts on the loaded kit and draws a frame without complaint.
    app->StartGame();
    app->Update();
    app->BeginFrame();
    app->Draw();
    app->EndFrame();
    EXPECT_EQ(platform::MessageBoxCount(), boxes);
    app.reset();
    platform::AudioSetNullOutput(false);
}
