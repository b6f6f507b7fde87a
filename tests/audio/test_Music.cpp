// Music: the jukebox description, songs played from their module positions
// (heard through the null output), fades, nested pauses and the failures the
// player reports.
#include "AudioTestFiles.h"
#include "base/DiagnosticLog.h"
#include "audio/Music.h"

#include <cmath>

using namespace audiotest;

class MusicTest : public AudioTest
{
  protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        Write("music/tune.mod", MakeModule());
        WriteFileText(
            data / "music/jukebox.xml",
            "<BASE>10</BASE>\r\n<SONGFILE>music\\tune.mod</SONGFILE>\r\n"
            "<SONG><NAME>Intro</NAME><HEX>0</HEX></SONG>\r\n<SONG><NAME>Tune</NAME><HEX>1</HEX></SONG>\r\n");
        gAudio.SetMusicVolume(1.0f);
    }

    // Loudness of the next stretch of the mix (left channel).
    static double Level(int frames) { return Rms(Render(frames), 0); }
};

TEST_F(MusicTest, JukeboxPositionsFollowTheBaseInFileOrder)
{
    struct Case
    {
        const char* text;
        const char* song;
        int position;
    };
    const Case cases[] = {
        {"<BASE>16</BASE><SONG><NAME>A</NAME><HEX>1A</HEX></SONG>", "a", 26},
        {"<SONG><NAME>A</NAME><HEX>1A</HEX></SONG>", "A", 1}, // decimal reading stops at the letter
        {"<SONG><NAME>A</NAME><HEX>10</HEX></SONG><base>16</base><SONG><NAME>B</NAME><HEX>10</HEX></SONG>",
         "A", 10},
        {"<SONG><NAME>A</NAME><HEX>10</HEX></SONG><base>16</base><SONG><NAME>B</NAME><HEX>10</HEX></SONG>",
         "B", 16},
        {"<song><NAME>A</NAME><HEX>zz</HEX></song>", "A", 0}, // no number: position 0
        {"<SONG><name>A</name><HEX>3</HEX></SONG>", "A", -1}, // child names keep their case
    };
    for (const Case& c : cases)
    {
        WriteFileText(data / "music/case.xml", std::string("<SONGFILE>music\\tune.mod</SONGFILE>") + c.text);
        Music music;
        music.LoadJukebox("music\\case");
        EXPECT_EQ(music.SongPosition(c.song), c.position) << c.text;
    }

    // The game's own layout: nine songs are not needed to see the form work.
    Music music;
    music.LoadJukebox("Music\\JUKEBOX");
    EXPECT_EQ(music.SongCount(), 2);
    EXPECT_NE(music.Handle(), 0u);
    EXPECT_EQ(gAudio.MusicCount(), 1);
}

TEST_F(MusicTest, SongsPlayFromTheirPositionOnceOrLoopingAndReportTheirStatus)
{
    Music music;
    music.LoadJukebox("music\\jukebox");

    music.PlaySong("TUNE", false); // any letter case
    EXPECT_EQ(platform::MusicGetPosition(music.Handle()), 1);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GT(Level(2205), 0.02); // its note starts at once
    Render(44100);                // four rows (0.48 s) and the song is over
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_LT(Level(2205), 1e-4);

    music.PlaySong("Intro", false); // one silent row (0.12 s) before the note
    EXPECT_LT(Level(4410), 1e-4);
    Render(1323);
    EXPECT_GT(Level(4410), 0.02);
    Render(44100);
    EXPECT_FALSE(music.IsPlaying());

    music.PlaySong("Tune", true);
    Render(88200);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GT(Level(22050), 0.02);

    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    music.PlaySong("Nobody", true); // unknown: nothing starts
    EXPECT_FALSE(music.IsPlaying());

    // A copy loads the module again and plays on its own.
    Music copy(music);
    EXPECT_NE(copy.Handle(), music.Handle());
    EXPECT_EQ(copy.SongPosition("intro"), 0);
    copy.PlaySong("Tune", true);
    EXPECT_TRUE(copy.IsPlaying());
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(MusicTest, PlayingMusicKeepsTheOutputAwakeAndResumedMusicWakesIt)
{
    Music music;
    music.LoadJukebox("music\\jukebox");
    music.PlaySong("Tune", true);
    const uint32_t t = 1000, quiet = platform::kOutputQuietMs;
    EXPECT_FALSE(platform::AudioRestIfQuiet(t));
    EXPECT_FALSE(platform::AudioRestIfQuiet(t + 10 * quiet)) << "a song plays on";

    // The game's pause pauses the song: then the output may rest.
    music.Pause(true);
    EXPECT_FALSE(platform::AudioRestIfQuiet(t + 11 * quiet));
    EXPECT_TRUE(platform::AudioRestIfQuiet(t + 12 * quiet));
    music.Pause(false);
    EXPECT_FALSE(platform::AudioIsResting());
    EXPECT_GT(Level(2205), 0.02) << "the song is heard again at once";
}

TEST_F(MusicTest, VolumesScaleTheModuleOutput)
{
    Music music;
    music.LoadJukebox("music\\jukebox");
    music.PlaySong("Tune", true);
    double full = Level(8820);
    ASSERT_GT(full, 0.02);

    music.PlaySong("Tune", true);
    music.SetVolume(0.5f);
    EXPECT_NEAR(Level(8820), full * 0.5, full * 0.02);

    music.PlaySong("Tune", true);
    gAudio.SetMusicVolume(0.5f);
    EXPECT_NEAR(Level(8820), full * 0.5, full * 0.02);
    EXPECT_EQ(platform::MusicGetGlobalVolume(), 50);
    gAudio.SetMusicVolume(0.0f);
    EXPECT_LT(Level(2205), 1e-4);
}

TEST_F(MusicTest, FadesStepOncePerUpdate)
{
    Music music;
    music.LoadJukebox("music\\jukebox");

    music.FadeIn("Tune", 2.0f, true);
    EXPECT_FLOAT_EQ(music.Volume(), 0.0f);
    EXPECT_FLOAT_EQ(music.FadeStep(), 0.005f);
    gAudio.Update();
    EXPECT_NEAR(music.Volume(), 0.005f, 1e-6f);
    for (int i = 1; i < 199; i++)
        gAudio.Update();
    EXPECT_TRUE(music.IsFadingIn());
    gAudio.Update(); // the 200th update
    EXPECT_FALSE(music.IsFadingIn());
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);

    // A fade-out during a fade-in takes over from the volume reached.
    music.FadeIn("Tune", 2.0f, true);
    for (int i = 0; i < 100; i++)
        gAudio.Update();
    music.FadeOut(1.0f);
    EXPECT_FALSE(music.IsFadingIn());
    for (int i = 0; i < 49; i++)
        gAudio.Update();
    EXPECT_NEAR(music.Volume(), 0.01f, 1e-4f);
    EXPECT_TRUE(music.IsPlaying());
    gAudio.Update();
    EXPECT_FLOAT_EQ(music.Volume(), 0.0f);
    EXPECT_FALSE(music.IsPlaying());

    // A new song ends a fade-out still under way instead of being stopped by it.
    music.PlaySong("Tune", true);
    music.FadeOut(1.0f);
    for (int i = 0; i < 10; i++)
        gAudio.Update();
    music.PlaySong("Intro", true);
    for (int i = 0; i < 200; i++)
        gAudio.Update();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
}

TEST_F(MusicTest, NestedPausesNeedAsManyResumes)
{
    Music music;
    music.LoadJukebox("music\\jukebox");
    music.PlaySong("Tune", true);

    gAudio.SetActive(false); // the application loses focus
    music.Pause(true);       // and the game pauses itself
    EXPECT_EQ(music.PauseDepth(), 2);
    EXPECT_EQ(platform::MusicGetStatus(music.Handle()), platform::MusicStatus::Paused);
    EXPECT_LT(Level(2205), 1e-4);
    gAudio.SetActive(true);
    EXPECT_FALSE(music.IsPlaying());
    music.Pause(false);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GT(Level(2205), 0.02);

    // Pausing stopped music and resuming it does not start it.
    music.Stop();
    music.Pause(true);
    music.Pause(false);
    EXPECT_FALSE(music.IsPlaying());
    music.Pause(false);
    EXPECT_EQ(music.PauseDepth(), 0);
}

TEST_F(MusicTest, FailuresAreLoggedOrShownWithTheirReason)
{
    gLog.SetQuiet(true);
    Write("music/garbage.mod", std::vector<uint8_t>(3000, 0x55));
    const std::pair<const char*, const char*> cases[] = {
        {"music\\missing.xm", "Music Initialization Error: The file could not be opened."},
        {"music\\garbage.mod", "Music Initialization Error: The file's format is not recognised/supported."},
    };
    for (auto [path, line] : cases)
    {
        Music music;
        EXPECT_FALSE(music.LoadModule(path));
        EXPECT_EQ(gLog.LastLine(), line);
        EXPECT_EQ(music.Handle(), 0u);
        music.PlaySong("Tune", true); // handle 0: nothing happens
        EXPECT_FALSE(music.IsPlaying());
    }

    testing::internal::CaptureStderr();
    Music noSongFile;
    noSongFile.LoadJukebox("music\\nothing");
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "[Jukebox Load Error] Song file missing or corrupt from jukebox: music\\nothing"),
              std::string::npos);

    // Starting twice: the player refuses and says why.
    testing::internal::CaptureStderr();
    gAudio.Init();
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        shown.find("[Music Interface Error] The music interface could not initialize because:\n\n[The music "
                   "player has already been initialized.]"),
        std::string::npos)
        << shown;

    gAudio.Shutdown();
    Music late;
    EXPECT_FALSE(late.LoadModule("music\\tune.mod"));
    EXPECT_EQ(gLog.LastLine(),
              "Music Initialization Error: The music player has not been successfully started.");
    gLog.SetQuiet(false);
}
