#include "app/GloobApp.h"

#include "audio/Audio.h"
#include "board/Board.h"
#include "dialogs/CheckVersionDialog.h"
#include "app/CrashReport.h"
#include "base/DiagnosticLog.h"
#include "gui/EditBox.h"
#include "app/Draw.h"
#include "base/FileUtil.h"
#include "render/Font.h"
#include "modes/GameInterface.h"
#include "dialogs/OKDialog.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "audio/SoundDynamic.h"
#include "audio/Music.h"
#include "PartnerProperties.h"
#include "Platform.h"
#include "base/Random.h"
#include "app/ScriptRunner.h"
#include "base/Registry.h"
#include "app/SelfPlay.h"
#include "app/StateHash.h"
#include "audio/Sound.h"
#include "render/Sprite.h"
#include "screens/TitleScreen.h"
#include "dialogs/YesNoDialog.h"
#include "render/SpriteStrip.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
GloobApp* theApp = nullptr;

struct TextureEntry
{
    const char* name;
    int frames;
    bool cpu;
};

// Every texture of the game with its frame count, generated from the art
// manifest that the texture generators also use.
const TextureEntry kTextures[] = {
#include "TextureList.inc"
};

// The game's sounds. The voices and the bonus sounds overlap most, so they get
// the most instances; the pops and the bottle too.
struct SoundEntry
{
    const char* name;
    int extra;
};
const SoundEntry kSounds[] = {
    {"Sounds\\Bonus\\GotJewel", 4}, {"Sounds\\Bonus\\JewelLand", 4}, {"Sounds\\Shuffle", 2},
    {"Sounds\\Pop", 3}, {"Sounds\\Pop2", 3}, {"Sounds\\Pop3", 3}, {"Sounds\\Pop4", 3}, {"Sounds\\Pop5", 3},
    {"Sounds\\Lockit", 2}, {"Sounds\\BigPop", 2}, {"Sounds\\BigBang", 2}, {"Sounds\\GloobBump", 2},
    {"sounds\\SwitchClick", 1}, {"sounds\\scramble", 1}, {"sounds\\lockclank", 2}, {"sounds\\gameover", 1},
    {"sounds\\gameover2", 1}, {"sounds\\gameselect", 1}, {"sounds\\hilite", 2}, {"sounds\\hilitelow", 2},
    {"sounds\\click", 2}, {"Sounds\\Transition", 1}, {"Sounds\\eyechirp", 2}, {"sounds\\bottled", 10},
    {"sounds\\ting", 2}, {"sounds\\eyesescape", 1}, {"sounds\\plugbottle", 1}, {"sounds\\levelup", 1},
    {"sounds\\NoMoreMoves", 1}, {"sounds\\shakebottle", 1}, {"sounds\\leveluppop", 1}, {"sounds\\releasegloobs", 1},
    {"sounds\\badmove", 2}, {"sounds\\ready", 1}, {"sounds\\go", 1}, {"sounds\\MultiPop", 2},
    {"sounds\\manygloobs", 2}, {"sounds\\SpeedWarning", 1}, {"sounds\\BreakLock", 2}, {"sounds\\BigScore", 2},
    {"sounds\\Gloobled", 2}, {"sounds\\GloobledDoom", 1}, {"sounds\\SelectPuzzle", 1}, {"sounds\\bubble1", 3},
    {"sounds\\bubble2", 3}, {"sounds\\speaks\\popshriek1", 4}, {"sounds\\speaks\\popshriek2", 4},
    {"sounds\\speaks\\popshriek3", 4}, {"sounds\\speaks\\popshriek4", 4}, {"sounds\\speaks\\popshriek5", 4},
    {"sounds\\speaks\\popshriek6", 4}, {"sounds\\speaks\\poke_boredom", 4}, {"sounds\\speaks\\handsoff", 2},
    {"Sounds\\flash", 2}, {"sounds\\cascadepop", 3}, {"sounds\\gettrophy", 1}, {"sounds\\trophyjoy", 1},
    {"sounds\\eyebonus", 3}, {"Sounds\\popeyes", 2}, {"Sounds\\squeezeout", 2}, {"Sounds\\Zen", 1},
    {"sounds\\speaks\\pokegloob", 4}, {"sounds\\speaks\\cough", 4}, {"sounds\\speaks\\oggleoggle", 4},
    {"sounds\\speaks\\smallsneeze", 4}, {"sounds\\speaks\\hugesneeze", 4}, {"sounds\\bonuslife", 1},
    {"sounds\\bonusting", 3}, {"sounds\\gotrainbow", 1}, {"sounds\\speaks\\dizzy", 4}, {"sounds\\speaks\\hurk", 4},
    {"sounds\\speaks\\sweetrelief", 4}, {"sounds\\boilgloobs", 1}, {"Sounds\\HighScore", 1},
    {"Sounds\\TrophyEnlarge", 1}, {"Sounds\\TrophyShrink", 1},
};

const char* kStartupFonts[] = {"Fonts\\bauhaus9316", "Fonts\\bauhaus9310"};
const char* kLoadedFonts[] = {"Fonts\\bauhaus9348", "Fonts\\bauhaus9336", "fonts\\harlowsoliditalic28bold",
                              "Fonts\\texasled28", "Fonts\\bauhaus9312"};
} // namespace

GloobApp* TheApp() { return theApp; }

GloobApp::GloobApp(const LaunchOptions& launch) : options(launch)
{
    theApp = this;
    BindScreens(&screens);
    SetName("Gloob");
    SetVersion(GLOOB_VERSION);
    debugKeysEnabled = false;
    crashReportsEnabled = true;
    useCacheDirectory = true;
    // On a desktop a window without a title bar can be neither moved nor closed
    // with the mouse: windowed play gets the usual frame.
    windowedWithCaption = true;
    // No text box of the game pastes from the clipboard.
    EditBox::pasteDisabled = true;
    mode = options.mode;
    difficulty = options.difficulty;
    emptySprite = std::make_unique<Sprite>();
    emptyStrip = std::make_unique<SpriteStrip>();
    loadTotal = int(std::size(kTextures) + std::size(kSounds) + std::size(kLoadedFonts)) + 1;
}

GloobApp::~GloobApp()
{
    // Whatever is still written from here on opens no box.
    HoldNoticesForNextStart(true);
    screens.Shutdown();
    // Dialogs still open at the end (a notice, a question over the menu) are
    // screens of the application too: everything at the top goes with it.
    gadgets.SetExclusive(nullptr);
    for (int i = 0; i < gadgets.Count(); i++) gadgets.GetGadget(i)->Kill();
    gadgets.Update();  // bury the killed screens
    gadgets.Update();
    SaveSettingsAndLists();
    profiles.Shutdown();
    if (selfPlay)
    {
        objects.Remove(selfPlay);
        delete selfPlay;
    }
    music.reset();
    sounds.clear();
    fonts.clear();
    strips.clear();
    sprites.clear();
    if (theApp == this) theApp = nullptr;
    if (&TheScreens() == &screens) BindScreens(nullptr);
}

std::string GloobApp::Key(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
    {
        if (c == '/') c = '\\';
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

uint32_t GloobApp::BoardSeed() const
{
    return options.seed >= 0 ? uint32_t(options.seed) : platform::TimeSeed();
}

// ---------------------------------------------------------------------------
// Start-up and loading

void GloobApp::Startup(int argc, char** argv)
{
    // 1. The logical screen.
    gGraphics.SetLogicalSize(800, 600);
    // A seeded run repeats from its first frame, title screen and menus included.
    if (options.seed >= 0) gRandom.Seed(uint32_t(options.seed));
    // 2. A partner's title, company, default display mode and update policy.
    PartnerProperties::Load("properties\\partner.xml");
    // A second copy only calls the running one forward: it leaves before it
    // has touched anything of its data folder.
    ClaimInstance();
    // 3-5. Data folder, old data moved in, the profiles folder.
    if (options.dataFolder.empty()) SetDataFolder("Gloob", Company());
    else SetDataFolderPath(options.dataFolder);
    if (IsVistaOrLater())
    {
        MakeFolders(GetDataFolder());
        OpenFolderToEveryone(GetDataFolder());
        AddMigration("Profiles");
        RunMigrations();
    }
    MakeFolders(DataPath("Profiles\\"));
    // A fault from here on writes its report and the crash marker in the data folder.
    if (!options.headless) CrashReport::Install(*this);
    // Saves killed halfway in an earlier run leave temporary files behind.
    if (int stale = platform::RemoveStaleTemporaryFiles(GetDataFolder()))
        gLog.Write("Removed %d temporary file%s left by an interrupted save", stale, stale == 1 ? "" : "s");
    // Messages about the player's files: those the last run could not show
    // (it was closing), and those of this start, shown over the main menu.
    HoldNoticesForNextStart(false);
    SetGameShowsNotices(true);
    LoadNoticesFromLastRun();

    // 6. High-score lists with their default entries.
    classicList.SetSize(5);
    const char* classicNames[5] = {"RUBY", "OSCAR", "MAGGIE", "FELIX", "LUNA"};
    const int classicScores[5] = {28330, 37220, 59620, 64635, 101340};
    for (int i = 0; i < 5; i++) classicList.Insert(classicNames[i], classicScores[i]);
    classicList.Load(DataPath("Profiles\\HSGloobPuzzle.cfg"));
    speedList.SetSize(5);
    const char* speedNames[5] = {"NORA", "HUGO", "IVY", "BRUNO", "STELLA"};
    const int speedScores[5] = {3080, 8600, 14250, 22960, 33230};
    for (int i = 0; i < 5; i++) speedList.Insert(speedNames[i], speedScores[i]);
    speedList.Load(DataPath("Profiles\\HSSpeedGloob.cfg"));

    // 7. Game settings.
    {
        Registry settings;
        settings.Load(DataPath("Profiles\\config.cfg"));
        if (settings.Has("ShowTips")) showTips = settings.GetBool("ShowTips");
        if (settings.Has("ColorBlind")) colorBlind = settings.GetBool("ColorBlind");
        firstGame = settings.GetBool("FirstGame");
        begloobedUnlocked = settings.GetBool("Begloobed");
        settings.Close();
    }

    // 8. The framework: window, graphics, keyboard, audio. The window appears
    // with the title screen's first frame.
    gGraphics.holdWindowUntilFirstFrame = true;
    App::Startup(argc, argv);

    // 9. Music: the jukebox and the loading tune start once the first frame is
    // up (see Update): reading the module would hold up that frame.
    musicWanted = !options.silent;

    // 10-11. Profiles and the fonts the loading screen needs.
    profiles.Load(DataPath("Profiles\\config.cfg"));
    if (!profiles.relisted.empty())
    {
        String names;
        for (const String& name : profiles.relisted) names += (names.empty() ? "" : ", ") + name;
        TellPlayer("The list of players had lost " + names + ". Their folders were found, so they are back in the list.");
    }
    for (const char* name : kStartupFonts)
    {
        auto font = std::make_unique<Font>();
        font->Load(name);
        fonts[Key(name)] = std::move(font);
    }

    // 12. The title screen, which shows the loading bar.
    auto* title = new TitleScreen(this);
    screens.titleScreen = title;
    gadgets.Add(title);
}

void GloobApp::Update()
{
    if (options.headless)
    {
        // A headless run is repeatable only if the updates cannot outrun the
        // loader by an amount that depends on the machine: the first update
        // waits until everything is loaded.
        while (IsLoaderRunning() && !IsLoaded() && !IsQuitting())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!options.headless && gGraphics.FrameCounter() > 0) CrashReport::MarkStarted();
    if (musicWanted && !music && gGraphics.FrameCounter() > 0)
    {
        music = std::make_unique<Music>();
        music->LoadJukebox("music\\jukebox");
        music->PlaySong("Loading Theme", true);
    }
    if (options.script) options.script->Feed(scriptUpdates);
    scriptUpdates++;
    if (++updatesRun % 100 == 0) ReleaseIdleBackdrops();
    ShowPlayerNotices(false);
    App::Update();
}

void GloobApp::ShowPlayerNotices(bool wait)
{
    if (!HasPlayerNotices() || IsQuitting()) return;
    // Without waiting: over the main menu only, when nothing else is open on it.
    if (!wait && (!screens.mainMenu || screens.InTransition() || gadgets.IsExclusive())) return;
    if (!wait && (gadgets.Count() == 0 || gadgets.GetGadget(gadgets.Count() - 1) != screens.mainMenu)) return;
    String text;
    for (const String& notice : TakePlayerNotices()) text += (text.empty() ? "" : "\n\n") + notice;
    auto* message = new OKDialog(this, true);
    message->picture = Tex("Textures\\Oops");
    message->SetText(text);
    if (wait) message->Run();
    else message->Show();
}

void GloobApp::Load()
{
    gGraphics.SetHardwareClipping(false);
    for (const char* name : kLoadedFonts)
    {
        if (IsQuitting()) return;
        auto font = std::make_unique<Font>();
        font->Load(name);
        if (EqualsNoCase(name, "fonts\\harlowsoliditalic28bold")) font->AdjustSpacing(-4, -15);
        std::lock_guard<std::mutex> guard(resourceMutex);
        fonts[Key(name)] = std::move(font);
        loadedCount++;
    }
    for (const TextureEntry& t : kTextures)
    {
        if (IsQuitting()) return;
        if (t.frames == 1 && !t.cpu && IsLoadedOnDemand(Key(t.name)))
        {
            // Only looked for now, so that a missing file is still reported with the others.
            if (!Image::Exists(t.name))
            {
                ReportLoadFailure(String::Format("Could not load image: %s", t.name), "Image Load Error");
                std::lock_guard<std::mutex> guard(resourceMutex);
                missingPictures.insert(Key(t.name));
            }
            loadedCount++;
            continue;
        }
        if (t.frames > 1)
        {
            auto strip = std::make_unique<SpriteStrip>();
            strip->Load(t.name, t.frames);
            std::lock_guard<std::mutex> guard(resourceMutex);
            strips[Key(t.name)] = std::move(strip);
        }
        else
        {
            auto sprite = std::make_unique<Sprite>();
            LoadPicture(*sprite, t.name);
            std::lock_guard<std::mutex> guard(resourceMutex);
            sprites[Key(t.name)] = std::move(sprite);
        }
        if (t.cpu)
        {
            auto image = std::make_unique<Image>();
            image->Load(t.name);
            std::lock_guard<std::mutex> guard(resourceMutex);
            cpuImages[Key(t.name)] = std::move(image);
        }
        loadedCount++;
    }
    for (const SoundEntry& s : kSounds)
    {
        if (IsQuitting()) return;
        // Each sound is decoded on its first play and let go after a long
        // silence: most are heard now and then, and decoded they take far more
        // room than on disk. Only a missing file is looked for now.
        auto sound = std::make_unique<SoundDynamic>();
        if (!options.silent)
        {
            if (!gAudio.HasSoundDevice() || Sound::Exists(s.name)) sound->SetSource(s.name, s.extra);
            else ReportLoadFailure(String::Format("Error: Could not load sound: %s", s.name), "Sound Error");
        }
        std::lock_guard<std::mutex> guard(resourceMutex);
        sounds[Key(s.name)] = std::move(sound);
        loadedCount++;
    }
    loadedCount++;
    gGraphics.SetHardwareClipping(true);
}

std::vector<std::string> GloobApp::CheckResources()
{
    std::vector<std::string> problems;
    for (const TextureEntry& t : kTextures)
    {
        if (t.frames > 1)
        {
            SpriteStrip* strip = Strip(t.name);
            if (strip == emptyStrip.get()) problems.push_back(std::string("strip not loaded: ") + t.name);
            else if (strip->FrameCount() != t.frames)
                problems.push_back(String::Format("strip %s has %d frames, not %d", t.name, strip->FrameCount(), t.frames));
            else if (!strip->Frame(0) || !strip->Frame(0)->IsLoaded())
                problems.push_back(std::string("strip frames empty: ") + t.name);
        }
        else if (IsLoadedOnDemand(Key(t.name)))
        {
            Sprite probe;
            if (!probe.Load(t.name) || !probe.IsLoaded()) problems.push_back(std::string("image does not load: ") + t.name);
        }
        else
        {
            std::lock_guard<std::mutex> guard(resourceMutex);
            auto it = sprites.find(Key(t.name));
            if (it == sprites.end() || !it->second->IsLoaded()) problems.push_back(std::string("image not loaded: ") + t.name);
        }
        if (t.cpu && !CpuImage(t.name)) problems.push_back(std::string("pixels not loaded: ") + t.name);
    }
    for (const char* name : kStartupFonts)
        if (!GetFont(name) || !GetFont(name)->IsLoaded()) problems.push_back(std::string("font not loaded: ") + name);
    for (const char* name : kLoadedFonts)
        if (!GetFont(name) || !GetFont(name)->IsLoaded()) problems.push_back(std::string("font not loaded: ") + name);
    if (!options.silent)
        for (const SoundEntry& e : kSounds)
        {
            Sound* sound = Sfx(e.name);
            if (sound) sound->EnsureLoaded();
            if (!sound || !sound->IsLoaded()) problems.push_back(std::string("sound does not load: ") + e.name);
        }
    return problems;
}

void GloobApp::LoadFinished()
{
    // Whatever failed to load is said once, not once per file.
    ShowLoadFailures("Please reinstall Gloob.");
    if (options.directPlay)
    {
        StartGame();
        return;
    }
    if (auto* title = dynamic_cast<TitleScreen*>(screens.titleScreen)) title->LoadingDone();
    AskUpdateCheck();
}

// ---------------------------------------------------------------------------
// Resources

Sprite* GloobApp::Tex(const std::string& name)
{
    std::string key = Key(name);
    const bool backdrop = IsLoadedOnDemand(key);
    {
        std::lock_guard<std::mutex> guard(resourceMutex);
        if (backdrop) backdropUse[key] = updatesRun.load();
        auto it = sprites.find(key);
        if (it != sprites.end()) return it->second.get();
        auto strip = strips.find(key);
        if (strip != strips.end() && strip->second->FrameCount() > 0) return strip->second->Frame(0);
        // Already reported as missing while loading: not looked for at every frame.
        if (missingPictures.count(key)) return emptySprite.get();
    }
    // Images outside the start-up list (outfits, backdrops) load on first use.
    if (!IsLoaded()) return emptySprite.get();
    auto sprite = std::make_unique<Sprite>();
    LoadPicture(*sprite, name);
    Sprite* result = sprite.get();
    std::lock_guard<std::mutex> guard(resourceMutex);
    sprites[key] = std::move(sprite);
    return result;
}

void GloobApp::LoadPicture(Sprite& sprite, const std::string& name)
{
    // Where the software renderer draws a smaller frame (safe mode) every
    // picture is scaled down as it loads; the scaled copy is kept in the image
    // cache, so that later starts read it as it is instead of scaling again.
    bool scaled = gGraphics.UsesSoftwareRenderer() &&
                  (gGraphics.SoftwareScaleX() != 1 || gGraphics.SoftwareScaleY() != 1);
    if (scaled && useCacheDirectory) sprite.LoadCached(name);
    else sprite.Load(name);
}

bool GloobApp::IsLoadedOnDemand(const std::string& key)
{
    static const char* const kScreenBackgrounds[] = {"textures\\howtoplaybg", "textures\\demoborder",
                                                     "textures\\trophyroombg", "textures\\highscorescreentop",
                                                     "textures\\highscorescreenbottom"};
    if (key.rfind("textures\\backdrops\\", 0) == 0) return true;
    for (const char* name : kScreenBackgrounds)
        if (key == name) return true;
    return false;
}

void GloobApp::ReleaseIdleBackdrops()
{
    // Runs between frames (from Update), so no drawing still refers to them;
    // one wanted again later simply loads again.
    const int now = updatesRun.load();
    std::lock_guard<std::mutex> guard(resourceMutex);
    for (auto it = backdropUse.begin(); it != backdropUse.end();)
    {
        if (now - it->second > 300)  // three seconds of play
        {
            sprites.erase(it->first);
            it = backdropUse.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

SpriteStrip* GloobApp::Strip(const std::string& name)
{
    std::lock_guard<std::mutex> guard(resourceMutex);
    auto it = strips.find(Key(name));
    return it != strips.end() ? it->second.get() : emptyStrip.get();
}

Image* GloobApp::CpuImage(const std::string& name)
{
    std::lock_guard<std::mutex> guard(resourceMutex);
    auto it = cpuImages.find(Key(name));
    return it != cpuImages.end() ? it->second.get() : nullptr;
}

Font* GloobApp::GetFont(const std::string& name)
{
    std::lock_guard<std::mutex> guard(resourceMutex);
    auto it = fonts.find(Key(name));
    return it != fonts.end() ? it->second.get() : nullptr;
}

Sound* GloobApp::Sfx(const std::string& name)
{
    std::lock_guard<std::mutex> guard(resourceMutex);
    auto it = sounds.find(Key(name));
    return it != sounds.end() ? it->second.get() : nullptr;
}

void GloobApp::PlaySound(const std::string& name, float volume, float pitch)
{
    if (Sound* s = Sfx(name))
    {
        if (pitch == 1) s->Play(volume);
        else s->Play(pitch, volume);
    }
}

void GloobApp::PlaySoundSemitones(const std::string& name, float semitones, float volume)
{
    if (Sound* s = Sfx(name)) s->PlaySemitones(semitones, volume);
}

// ---------------------------------------------------------------------------
// Game modes

void GloobApp::SelectMode(GameMode newMode, Difficulty newDifficulty, bool resumeSaved)
{
    mode = newMode;
    difficulty = (newMode == GameMode::Classic || newMode == GameMode::Speed) ? newDifficulty : Difficulty::Casual;
    resume = resumeSaved;
}

HighScoreList* GloobApp::ListFor(GameMode m)
{
    if (m == GameMode::Classic) return &classicList;
    if (m == GameMode::Speed) return &speedList;
    return nullptr;
}

void GloobApp::AskUpdateCheck()
{
    if (!IsUpdateCheckDue(false)) return;
    auto* question = new YesNoDialog(this, true);
    question->SetText("Would you like to check if a new version of Gloob is available? "
                      "(This requires an active internet connection)");
    if (question->Run() != 1) return;
    question->Kill();
    auto* check = new CheckVersionDialog(this);
    // The question already darkened the screen: the check keeps it dark.
    check->overlayAlpha = 0.76f;
    gadgets.Add(check);
}

void GloobApp::UnlockBegloobed()
{
    Registry settings;
    settings.Load(DataPath("Profiles\\config.cfg"));
    settings.SetBool("Begloobed", true);
    settings.Close();
    if (!begloobedUnlocked) begloobedJustUnlocked = true;
    begloobedUnlocked = true;
}

void GloobApp::StartGame()
{
    // Self-play plays as a listed player of its own from its first game: with
    // nobody listed yet it adds itself under the name it would type at the
    // menu, so that its saved games, trophies and high scores belong to a
    // player the list names (rather than to an unlisted "Nobody" folder).
    if (options.selfPlay && profiles.GetCount() == 0)
    {
        profiles.AddProfile(SelfPlay::kName);
        profiles.Save();
    }
    SelectMode(options.mode, options.difficulty, false);
    if (options.seed >= 0) gRandom.Seed(uint32_t(options.seed));
    switch (mode)
    {
    case GameMode::Zen: screens.StartZen(); break;
    case GameMode::Speed: screens.StartSpeed(); break;
    case GameMode::Mindbender: screens.StartMindBender(); break;
    default: screens.StartClassic(); break;  // Classic and the bonus mode
    }
    if (options.selfPlay && !selfPlay)
    {
        selfPlay = new SelfPlay();
        objects.Add(selfPlay);
    }
    ResetTiming();
}

// ---------------------------------------------------------------------------
// Hooks

void GloobApp::GameUpdate()
{
    shake = std::max(0.0f, shake - 1);
    screens.UpdateTransition();
    if (options.script && options.script->Finished() && !finishing) finishing = true;
    // --updates counts play from the first game when starting straight into
    // one, and every update from the title screen otherwise.
    if (screens.GamesStarted() > 0 || !options.directPlay) gameUpdates++;
    if (options.updates > 0 && gameUpdates >= options.updates && !finishing) finishing = true;
}

void GloobApp::Draw()
{
    // Headless self-play draws only the frames it keeps (the final one and
    // those a script photographs): drawing is most of the cost.
    bool photographed = options.script && !options.script->PendingShot().empty();
    if (options.headless && options.selfPlay && !finishing && !photographed) return;
    App::Draw();
}

void GloobApp::FinishHeadlessRun()
{
    if (!options.screenshot.empty())
    {
        Image frame;
        if (gGraphics.CaptureFrame(frame) && frame.SavePNG(options.screenshot))
            std::printf("screenshot: %s\n", options.screenshot.c_str());
        else
        {
            std::fprintf(stderr, "gloob: could not write the screenshot %s\n", options.screenshot.c_str());
            exitStatus = 1;
        }
    }
    if (options.selfPlay || options.directPlay)
    {
        std::printf("score: %d\n", game ? game->score : 0);
        std::printf("level: %d\n", game ? game->level : 0);
        std::printf("moves: %d\n", stats.moves);
        std::printf("pops: %d\n", stats.pops);
        std::printf("supers: %d\n", stats.supers);
        std::printf("fats: %d\n", stats.fats);
        std::printf("rainbows: %d\n", stats.rainbows);
        std::printf("locks: %d\n", stats.locks);
        std::printf("cascades: %d\n", stats.cascades);
        std::printf("no-moves: %d\n", stats.noMoves);
        std::printf("games: %d\n", screens.GamesStarted());
        std::printf("updates: %d\n", gameUpdates);
        std::fflush(stdout);
    }
    Quit();
}

void GloobApp::SelfPlayStalled(const std::string& what)
{
    if (selfPlayStalled) return;
    selfPlayStalled = true;
    std::fprintf(stderr, "gloob: self-play stalled: %s\n", what.c_str());
    std::fflush(stderr);
    exitStatus = 1;
    finishing = true;
}

void GloobApp::BeginFrame()
{
    App::BeginFrame();
    if (shake != 0)
    {
        int k = int(shake * 0.5f);
        int angle = gRandom.Get(k, true);
        gGraphics.SetViewRotation(float(angle) * 3.1415925f / 180.0f);
    }
}

void GloobApp::EndFrame()
{
    if (shake != 0) gGraphics.SetViewRotation(0);
    App::EndFrame();
    if (options.script && !options.script->PendingShot().empty())
    {
        Image frame;
        if (gGraphics.CaptureFrame(frame) && frame.SavePNG(options.script->PendingShot()))
            std::printf("screenshot: %s\n", options.script->PendingShot().c_str());
        else
        {
            std::fprintf(stderr, "gloob: could not write the screenshot %s\n", options.script->PendingShot().c_str());
            exitStatus = 1;
        }
        options.script->ShotTaken();
    }
    if (finishing && !IsQuitting()) FinishHeadlessRun();
}

void GloobApp::PreDraw()
{
    if (gGraphics.IsViewTransformed()) gGraphics.Clear(Color(1, 0, 0, 1));
}

void GloobApp::PostDraw()
{
    screens.DrawTransition();
}

void GloobApp::SaveSettingsAndLists()
{
    classicList.Save();
    speedList.Save();
    Registry settings;
    settings.Load(DataPath("Profiles\\config.cfg"));
    settings.SetBool("ShowTips", showTips);
    settings.SetBool("ColorBlind", colorBlind);
}

void GloobApp::SaveEverything()
{
    // The process ends right after this (the display went away): nothing may
    // wait for a box, and the game's destructor never runs, so its own records
    // are written here.
    HoldNoticesForNextStart(true);
    if (game)
    {
        game->SaveGame();
        game->SavePlayerRecords();
    }
    SaveSettingsAndLists();
    profiles.Save();
}

void GloobApp::Quit()
{
    if (IsQuitting()) return;
    // Before saving: settling the board for the save plays on a little.
    if (options.stateHash) finalStateHash = StateHash(*this);
    // From here on a failed save opens no box: closing never waits on a click.
    HoldNoticesForNextStart(true);
    // A game on screen (or waiting behind the trophy room) is kept for later.
    if (game) game->SaveGame();
    if (music) music->Stop();
    gAudio.StopAllSounds();
    App::Quit();
}

void GloobApp::SetActive(bool value)
{
    App::SetActive(value);
    if (!value && game)
    {
        game->SetPaused(1);
        // Paint once more, so the pause panel shows on the inactive window.
        WindowProc(platform::MsgPaint, 0, 0);
    }
}

void GloobApp::CheatKeys()
{
    if (game) game->CheatKeys();
}
