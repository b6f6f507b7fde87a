#include "RenderSupport.h"

class DisplaySettingsTest : public RenderTest
{
protected:
    // A fresh read-only view of the settings file.
    Registry& Config()
    {
        config = std::make_unique<Registry>();
        config->readOnly = true;
        config->Load(data / "Profiles/CONFIG.CFG");
        return *config;
    }
    void WriteDevices(const std::string& cards) { WriteFileText(data / "data/devices.xml", cards); }
    void WriteResults(const std::string& lines) { WriteFileText(data / "HardwareTestResults/Hardware.registry", lines); }

    std::unique_ptr<Registry> config;
};

TEST_F(DisplaySettingsTest, ZeroValuesStartAt800x600x16FullscreenInHardwareMode)
{
    WriteConfig("DX::ScreenWidth=0\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\nDX::SafeMode=1\r\n");
    Start();
    EXPECT_EQ(gGraphics.ScreenWidth(), 800);
    EXPECT_EQ(gGraphics.ScreenHeight(), 600);
    EXPECT_EQ(gGraphics.ColorDepth(), 16);
    EXPECT_TRUE(gGraphics.IsFullscreen());
    EXPECT_FALSE(gGraphics.IsSafeMode());
}

TEST_F(DisplaySettingsTest, FirstRunTakesTheCardDefaultsFromDevicesXml)
{
    WriteDevices("<CARD name=\"Other Card\"><DEFAULTCOLORDEPTH>32</DEFAULTCOLORDEPTH></CARD>\r\n"
                 "<card NAME='headless software frame'>\r\n"
                 "  <DEFAULTCOLORDEPTH>24</DEFAULTCOLORDEPTH>\r\n"
                 "  <DefaultResolution>1024x768</DefaultResolution>\r\n"
                 "  <DEFAULTFULLSCREEN>yes</DEFAULTFULLSCREEN>\r\n"
                 "</card>\r\n");
    Start();
    Registry& c = Config();
    EXPECT_EQ(c.GetInt("DX::ColorDepth"), 16);  // 24 is not offered: 16
    EXPECT_EQ(c.GetInt("DX::ScreenWidth"), 1024);
    EXPECT_EQ(c.GetInt("DX::ScreenHeight"), 768);
    EXPECT_TRUE(c.GetBool("DX::Fullscreen"));
    EXPECT_FALSE(c.GetBool("DX::UseCustomCursors"));
    EXPECT_FALSE(c.GetBool("DX::SafeMode"));
}

TEST_F(DisplaySettingsTest, CardDefaultsOnlyFillAbsentKeysAndIgnoreUnofferedModes)
{
    WriteDevices("<CARD name=\"Headless Software Frame\"><DEFAULTRESOLUTION>1280x1024</DEFAULTRESOLUTION>"
                 "<DEFAULTCOLORDEPTH>32</DEFAULTCOLORDEPTH></CARD>");
    WriteConfig("DX::ScreenWidth=640\r\n");
    Start();
    Registry& c = Config();
    EXPECT_EQ(c.GetInt("DX::ScreenWidth"), 640);   // present: kept
    EXPECT_EQ(c.GetInt("DX::ScreenHeight"), 600);  // 1280 x 1024 is not offered
    EXPECT_EQ(c.GetInt("DX::ColorDepth"), 32);
}

TEST_F(DisplaySettingsTest, ForcedSafeModeMatchesTheRecordedRuntimeVersion)
{
    struct Case
    {
        const char* recorded;
        const char* element;
        bool safe;
    };
    const Case cases[] = {
        {"9.0c", "<FORCESAFEMODE dxversion=\"9\">true</FORCESAFEMODE>", true},
        {"8.1", "<FORCESAFEMODE dxversion=\"9\">true</FORCESAFEMODE>", false},
        {"8.1", "<FORCESAFEMODE>1</FORCESAFEMODE>", true},
        {"9.0c", "<FORCESAFEMODE dxversion=\"9\">false</FORCESAFEMODE>", false},
    };
    for (const Case& c : cases)
    {
        // A changed card makes the defaults count even though the settings exist.
        WriteResults(std::string("HWTEST::DXVersion=") + c.recorded + "\r\nHWTEST::CardChanged=1\r\n");
        WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n");
        WriteDevices(std::string("<CARD name=\"Headless Software Frame\">") + c.element + "</CARD>");
        Start();
        EXPECT_EQ(gGraphics.IsSafeModeRequired(), c.safe) << c.recorded << " " << c.element;
        EXPECT_EQ(gGraphics.IsSafeMode(), c.safe) << c.recorded << " " << c.element;
        End();
        std::filesystem::remove(data / "Profiles/CONFIG.CFG");
    }
}

TEST_F(DisplaySettingsTest, CardWhoseFirstAttributeIsNotTheNameNeverMatches)
{
    WriteDevices("<CARD id=\"1\" name=\"Headless Software Frame\"><DEFAULTCOLORDEPTH>32</DEFAULTCOLORDEPTH>"
                 "<FORCESAFEMODE>1</FORCESAFEMODE></CARD>");
    Start();
    EXPECT_EQ(Config().GetInt("DX::ColorDepth"), 16);
    EXPECT_FALSE(gGraphics.IsSafeMode());
}

TEST_F(DisplaySettingsTest, WindowedModeStepsDownUntilItFitsTheDesktop)
{
    struct Case
    {
        int desktopW, desktopH, width, height, wantW, wantH;
    };
    const Case cases[] = {
        {1280, 1024, 1280, 1024, 1024, 768},
        {800, 600, 800, 600, 640, 480},
        {1024, 768, 1024, 768, 800, 600},
        {1920, 1080, 1024, 768, 1024, 768},
        {1000, 700, 1152, 864, 800, 600},  // not in the chain: still ends
    };
    for (const Case& c : cases)
    {
        platform::SetHeadlessDesktop(c.desktopW, c.desktopH, 32, {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}});
        WriteConfig("DX::ScreenWidth=" + std::to_string(c.width) + "\r\nDX::ScreenHeight=" + std::to_string(c.height) +
                    "\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n");
        Start();
        EXPECT_EQ(gGraphics.ScreenWidth(), c.wantW) << c.width << " on " << c.desktopW;
        EXPECT_EQ(gGraphics.ScreenHeight(), c.wantH) << c.width << " on " << c.desktopW;
        EXPECT_FALSE(gGraphics.IsFullscreen());
        End();
    }
    // A step the display does not offer falls through to the next smaller one.
    platform::SetHeadlessDesktop(1000, 700, 32, {{640, 480}, {1280, 1024}});
    WriteConfig("DX::ScreenWidth=1280\r\nDX::ScreenHeight=1024\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n");
    Start();
    EXPECT_EQ(gGraphics.ScreenWidth(), 640);
}

TEST_F(DisplaySettingsTest, UnsuitableDesktopForcesFullscreen)
{
    struct Case
    {
        int w, h, bits;
        const char* message;
    };
    const Case cases[] = {
        {640, 480, 32, "Your desktop resolution must be set higher than 640x480"},
        {1280, 1024, 24, "Your desktop color depth must be set to 16 bit or 32 bit color"},
    };
    for (const Case& c : cases)
    {
        platform::SetHeadlessDesktop(c.w, c.h, c.bits, {{640, 480}, {800, 600}});
        WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n");
        Start();
        EXPECT_TRUE(gGraphics.IsFullscreen());
        EXPECT_TRUE(gGraphics.IsDesktopUnsuitable());
        EXPECT_EQ(gGraphics.DesktopMessage(), c.message);
        gGraphics.SetFullscreen(false);
        EXPECT_TRUE(gGraphics.IsFullscreen());
        End();
        EXPECT_TRUE(Config().GetBool("DX::Fullscreen"));
    }
}

TEST_F(DisplaySettingsTest, ModeChangesRecreateOnlyWhenSomethingChanged)
{
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n");
    Start();
    for (int i = 0; i < 3; i++)
    {
        gGraphics.BeginFrame();
        gGraphics.EndFrame();
        gGraphics.Present();
    }
    EXPECT_EQ(gGraphics.FrameCounter(), 3);
    gGraphics.SetMode(800, 600, 32, false);
    EXPECT_EQ(gGraphics.FrameCounter(), 3);
    gGraphics.SetMode(800, 600, 32, false, true);
    EXPECT_EQ(gGraphics.FrameCounter(), 0);
    gGraphics.SetFullscreen(true);
    EXPECT_TRUE(gGraphics.IsFullscreen());
    // Safe mode always shows 640 x 480.
    gGraphics.RequestModeChange(true, 1024, 768);
    End();
    Registry& c = Config();
    EXPECT_TRUE(c.GetBool("DX::SafeMode"));
    EXPECT_TRUE(c.GetBool("DX::Fullscreen"));
    EXPECT_EQ(c.GetInt("DX::ScreenWidth"), 1024);
    Start();
    EXPECT_TRUE(gGraphics.IsSafeMode());
    EXPECT_EQ(gGraphics.ScreenWidth(), 640);
    EXPECT_EQ(gGraphics.TargetHeight(), 480);
}

TEST_F(DisplaySettingsTest, HardwareConfirmationIsAskedOnceAtTheEndOfARun)
{
    WriteResults("HWTEST::SafeModeRecommended=1\r\n");
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n"
                "DX::SafeMode=0\r\nDX::ConfirmHardware=1\r\n");
    platform::SetScriptedAnswer(false);
    Start();
    EXPECT_FALSE(gGraphics.IsSafeMode());
    End();  // the question is answered No: safe mode next time
    EXPECT_TRUE(Config().GetBool("DX::SafeMode"));
    EXPECT_FALSE(Config().GetBool("DX::ConfirmHardware"));

    // Switched back to hardware: no question any more, so "No" changes nothing.
    {
        Registry c;
        c.Load(data / "Profiles/CONFIG.CFG");
        c.SetBool("DX::SafeMode", false);
        c.Close();
    }
    Start();
    End();
    EXPECT_FALSE(Config().GetBool("DX::SafeMode"));

    // A crash in a run awaiting confirmation stores safe mode.
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n"
                "DX::SafeMode=0\r\nDX::ConfirmHardware=1\r\n");
    Start();
    gGraphics.ForceSafeModeAfterCrash();
    EXPECT_TRUE(Config().GetBool("DX::SafeMode"));
    platform::SetScriptedAnswer(true);
    End();
    EXPECT_FALSE(Config().GetBool("DX::SafeMode"));  // answered Yes: hardware stays
    platform::SetScriptedAnswer(false);
}

TEST_F(DisplaySettingsTest, ShutdownRunsOnceAndWritesNothing)
{
    Start();
    WriteConfig("DX::ScreenWidth=1\r\n");
    gGraphics.Shutdown();
    gGraphics.Shutdown();
    app.reset();
    // The display settings are written with everything else (SaveAll), never
    // by tearing the device down.
    EXPECT_EQ(Config().GetInt("DX::ScreenWidth"), 1);
    EXPECT_FALSE(Config().Has("DX::ScreenHeight"));
}

// The emergency paths (the display lost, a fatal error) save through SaveAll:
// it writes the display settings as the next start is to find them, a
// requested switch included, and asks nothing; the hardware question waits
// for the next ordinary end of a run.
TEST_F(DisplaySettingsTest, SavingOnAnEmergencyPathAsksNothingAndKeepsTheRequestedMode)
{
    WriteResults("HWTEST::SafeModeRecommended=1\r\n");
    WriteConfig("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\nDX::Fullscreen=0\r\n"
                "DX::SafeMode=0\r\nDX::ConfirmHardware=1\r\n");
    platform::SetScriptedAnswer(false);
    Start();
    gGraphics.RequestModeChange(false, 1024, 768);
    const int boxes = platform::MessageBoxCount();
    app->SaveAll();
    app.reset();  // as the emergency exit: no Quit
    EXPECT_EQ(platform::MessageBoxCount(), boxes);
    EXPECT_EQ(Config().GetInt("DX::ScreenWidth"), 1024);
    EXPECT_EQ(Config().GetInt("DX::ScreenHeight"), 768);
    EXPECT_FALSE(Config().GetBool("DX::SafeMode"));
    EXPECT_TRUE(Config().GetBool("DX::ConfirmHardware"));

    // The next ordinary end asks, once, and stores the answer.
    Start();
    End();
    EXPECT_EQ(platform::MessageBoxCount(), boxes + 1);
    EXPECT_TRUE(Config().GetBool("DX::SafeMode"));
    EXPECT_FALSE(Config().GetBool("DX::ConfirmHardware"));
}

// The start after a crash finds the fault handler's marker: a crash before the
// first frame (a driver or the hardware test failing at every start) or in a
// hardware run awaiting confirmation brings safe mode at once and for later
// starts; a crash later in an ordinary run does not. The marker is read once.
TEST_F(DisplaySettingsTest, StartAfterACrashFallsBackToSafeModeWhenTheCrashCallsForIt)
{
    struct Case
    {
        const char* name;
        const char* marker;  // nullptr: no crash
        bool confirmationPending;
        bool safe;
    } cases[] = {
        {"no crash", nullptr, false, false},
        {"crash while starting", Graphics::kCrashDuringStartup, false, true},
        {"crash while running", Graphics::kCrashWhileRunning, false, false},
        {"crash of a run awaiting confirmation", Graphics::kCrashWhileRunning, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteResults("HWTEST::SafeModeRecommended=1\r\n");
        WriteConfig(std::string("DX::ScreenWidth=800\r\nDX::ScreenHeight=600\r\nDX::ColorDepth=32\r\n"
                                "DX::Fullscreen=0\r\nDX::SafeMode=0\r\nDX::ConfirmHardware=") +
                    (c.confirmationPending ? "1" : "0") + "\r\n");
        std::string marker = data / Graphics::kCrashMarker;
        if (c.marker) WriteFileText(marker, c.marker);
        platform::SetScriptedAnswer(true);
        Start();
        EXPECT_EQ(gGraphics.IsSafeMode(), c.safe);
        EXPECT_FALSE(std::filesystem::exists(marker));
        End();
        EXPECT_EQ(Config().GetBool("DX::SafeMode"), c.safe);
        Start();
        EXPECT_EQ(gGraphics.IsSafeMode(), c.safe);
        End();
        platform::SetScriptedAnswer(false);
    }
}

// A device that cannot go on says why and ends the process with a failure
// status, so that whatever started the game (a launcher, a script) sees that
// it did not run.
TEST_F(DisplaySettingsTest, FatalGraphicsErrorEndsTheProcessWithAFailureStatus)
{
    Start();
    EXPECT_EXIT(gGraphics.Fatal("The display went away.", "Graphics Error"), testing::ExitedWithCode(EXIT_FAILURE),
                "The display went away");
}

namespace
{
// A host that only records, in a file, that it was asked to save.
class SavingHost final : public GraphicsHost
{
public:
    explicit SavingHost(std::filesystem::path marker) : marker(std::move(marker)) {}
    int WindowProc(uint32_t, uint32_t, uint32_t) override { return 0; }
    const String& CommandLine() const override { return empty; }
    const String& Title() const override { return empty; }
    void Restart() override {}
    void ResetTiming() override {}
    void UpdateCursor() override {}
    bool IsActive() const override { return true; }
    bool IsQuitting() const override { return false; }
    void SaveAll() override { WriteFileText(marker, "saved"); }

private:
    std::filesystem::path marker;
    String empty;
};
} // namespace

TEST_F(DisplaySettingsTest, FatalGraphicsErrorSavesEverythingBeforeItEnds)
{
    Start();
    // The death test's child is a fork on Linux but a new run of this program
    // on Windows, with a data folder of its own: the marker's path reaches it
    // through the environment, which it inherits.
    const char* inherited = std::getenv("GLOOB_TEST_FATAL_MARKER");
    if (inherited && !*inherited) inherited = nullptr;
    const std::filesystem::path marker = inherited ? std::string(inherited) : data / "saved-before-fatal";
    if (!inherited) SetEnvironment("GLOOB_TEST_FATAL_MARKER", marker.string().c_str());
    SavingHost host(marker);
    GraphicsHost* before = gGraphics.Host();
    gGraphics.SetHost(&host);
    EXPECT_EXIT(gGraphics.Fatal("The device was lost.", "Graphics Error"), testing::ExitedWithCode(EXIT_FAILURE),
                "The device was lost");
    gGraphics.SetHost(before);
    SetEnvironment("GLOOB_TEST_FATAL_MARKER", "");
    EXPECT_EQ(ReadFileText(marker), "saved");
}
