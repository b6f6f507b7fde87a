// The generated asset kit, loaded through the game's own resource lists.
#include "GameFixture.h"

#include "audio/Audio.h"
#include "render/Graphics.h"
#include "audio/Music.h"
#include "PlatformAudio.h"
#include "audio/Sound.h"
#include "render/Sprite.h"

#include <cstdlib>
#include <filesystem>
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
    std::vector<std::string> problems = app->resources.CheckResources(app->options.silent);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    EXPECT_EQ(app->resources.LoadedCount(), app->resources.LoadTotal());
    // The music is read once the first frame is up, so as not to hold it up.
    EXPECT_EQ(app->resources.GetMusic(), nullptr);
    app->BeginFrame();
    app->Draw();
    app->EndFrame();
    gGraphics.Present();
    app->Update();
    ASSERT_NE(app->resources.GetMusic(), nullptr);
    EXPECT_TRUE(app->resources.GetMusic()->IsPlaying());
    EXPECT_GE(app->resources.GetMusic()->SongPosition("Gloob Dance"), 0);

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

// Backdrops, the backgrounds of screens seen now and then, and the sounds are
// only looked for at the start and decoded when first wanted. A kit with one
// of each missing says so once, with the other start-up failures, and a missing
// sound is not complained about again at each play; a present sound is decoded
// by its first play.
TEST_F(ResourcesTest, OnDemandResourcesAreLookedForAtTheStartAndDecodedWhenFirstWanted)
{
    namespace fs = std::filesystem;
    const char* program = std::getenv("GLOOB_PROGRAM_DIR");
    ASSERT_NE(program, nullptr);
    // A program folder of links to the real kit, without one backdrop and one sound.
    TempFolder kit;
    const fs::path source(program);
    for (const char* folder : {"Textures", "Sounds", "Fonts", "music", "data", "properties"})
    {
        if (!fs::exists(source / folder)) continue;
        fs::create_directories(fs::path(kit.path) / folder);
        for (const auto& entry : fs::recursive_directory_iterator(source / folder))
        {
            fs::path relative = fs::relative(entry.path(), source);
            std::string name = relative.filename().string();
            if (entry.is_directory())
                fs::create_directories(fs::path(kit.path) / relative);
            else if (name.rfind("bkg3.", 0) != 0 && name.rfind("Pop4.", 0) != 0)
                fs::create_symlink(fs::absolute(entry.path()), fs::path(kit.path) / relative);
        }
    }
    platform::SetBaseFolder(kit.path);
    platform::AudioSetNullOutput(true);
    LaunchOptions options;
    options.headless = true;
    options.silent = false;
    options.dataFolder = data.path;
    auto app = std::make_unique<GloobApp>(options);
    app->Startup();
    app->Load();
    int boxes = platform::MessageBoxCount();
    app->ShowLoadFailures("Please reinstall.");
    EXPECT_EQ(platform::MessageBoxCount(), boxes + 1) << "both missing files in one message";
    boxes = platform::MessageBoxCount();

    Sound* present = app->resources.Sfx("Sounds\\Pop2");
    ASSERT_NE(present, nullptr);
    EXPECT_FALSE(present->IsLoaded()) << "decoded before anyone wanted it";
    present->Play(1.0f);
    EXPECT_TRUE(present->IsLoaded());

    Sound* missing = app->resources.Sfx("Sounds\\Pop4");
    ASSERT_NE(missing, nullptr);
    for (int i = 0; i < 3; i++) missing->Play(1.0f);
    EXPECT_FALSE(missing->IsLoaded());
    EXPECT_EQ(platform::MessageBoxCount(), boxes) << "a missing file is said once, at the start";
    app.reset();
    platform::AudioSetNullOutput(false);
}
