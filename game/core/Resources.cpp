#include "core/Resources.h"
#include "base/Check.h"

#include "App.h"
#include "audio/Audio.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundDynamic.h"
#include "base/DiagnosticLog.h"
#include "base/String.h"
#include "core/ResourcePicture.h"
#include "Platform.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"

#include <cctype>
#include <cstdlib>
#include <iterator>

namespace
{
Resources* boundResources = nullptr;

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

// How long a picture stays after its last use, in updates (a hundred a
// second): a backdrop, a screen of texels, a few seconds; any other picture
// long enough that the effects of a game seldom have to come back from the file.
constexpr int kBackdropIdleUpdates = 300;
constexpr int kPictureIdleUpdates = 3000;
// How often idle pictures are looked for, in updates.
constexpr int kReleaseInterval = 100;

const char* kStartupFonts[] = {"Fonts\\bauhaus9316", "Fonts\\bauhaus9310"};
const char* kLoadedFonts[] = {"Fonts\\bauhaus9348", "Fonts\\bauhaus9336", "fonts\\harlowsoliditalic28bold",
                              "Fonts\\texasled28", "Fonts\\bauhaus9312"};
} // namespace

Resources& Res()
{
    GLOOB_CHECK(boundResources != nullptr);
    return *boundResources;
}

void BindResources(Resources* resources) { boundResources = resources; }

bool ResourcesBound() { return boundResources != nullptr; }

Resources::Resources()
    : emptySprite(std::make_unique<Sprite>()), emptyStrip(std::make_unique<SpriteStrip>()),
      loadTotal(int(std::size(kTextures) + std::size(kSounds) + std::size(kLoadedFonts)) + 1)
{
    // Every listed picture has its sprite from the start, so that a look-up
    // made while the loader runs gets the one that stays.
    for (const TextureEntry& t : kTextures)
    {
        auto picture = std::make_unique<ResourcePicture>(t.name, t.frames, updatesRun);
        // Pictures the game reads as pixels stay whole.
        if (t.cpu) picture->Pin();
        pictures.emplace(Key(t.name), std::move(picture));
    }
}

Resources::~Resources() = default;

void Resources::Clear()
{
    music.reset();
    sounds.clear();
    fonts.clear();
    pictures.clear();
    cpuImages.clear();
}

std::string Resources::Key(const std::string& name)
{
    std::string key = name;
    for (char& c : key)
    {
        if (c == '/') c = '\\';
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

void Resources::LoadStartupFonts()
{
    for (const char* name : kStartupFonts)
    {
        auto font = std::make_unique<Font>();
        font->Load(name);
        HoldPagesWhileDrawn(*font);
        std::lock_guard<std::mutex> guard(mutex);
        fonts[Key(name)] = std::move(font);
    }
}

void Resources::HoldPagesWhileDrawn(Font& font)
{
    // Not handed out yet, so nothing draws from the pages: all go now, and each
    // comes back with the first draw of one of its glyphs. A language's text
    // draws from a few of a font's pages; the rest are other scripts' letters.
    font.SetUseClock(&updatesRun);
    font.ReleasePages();
}

void Resources::LoadAll(bool silent)
{
    gGraphics.SetHardwareClipping(false);
    for (const char* name : kLoadedFonts)
    {
        if (gApp->IsQuitting()) return;
        auto font = std::make_unique<Font>();
        font->Load(name);
        if (EqualsNoCase(name, "fonts\\harlowsoliditalic28bold")) font->AdjustSpacing(-4, -15);
        HoldPagesWhileDrawn(*font);
        std::lock_guard<std::mutex> guard(mutex);
        fonts[Key(name)] = std::move(font);
        loadedCount++;
    }
    for (const TextureEntry& t : kTextures)
    {
        if (gApp->IsQuitting()) return;
        ResourcePicture* picture = FindPicture(Key(t.name));
        if (!t.cpu)
        {
            // Only looked for now, so that a missing file is still reported
            // with the others; the texels load when the picture is first wanted.
            if (!Image::Exists(t.name))
            {
                gApp->ReportLoadFailure(String::Format("Could not load image: %s", t.name), "Image Load Error");
                picture->MarkMissing();
            }
            loadedCount++;
            continue;
        }
        // Read as pixels as well as drawn: held whole from the start.
        picture->Bring();
        auto image = std::make_unique<Image>();
        image->Load(t.name);
        {
            std::lock_guard<std::mutex> guard(mutex);
            cpuImages[Key(t.name)] = std::move(image);
        }
        loadedCount++;
    }
    for (const SoundEntry& s : kSounds)
    {
        if (gApp->IsQuitting()) return;
        // Each sound is decoded on its first play and let go after a long
        // silence: most are heard now and then, and decoded they take far more
        // room than on disk. Only a missing file is looked for now.
        auto sound = std::make_unique<SoundDynamic>();
        if (!silent)
        {
            if (!gAudio.HasSoundDevice() || Sound::Exists(s.name)) sound->SetSource(s.name, s.extra);
            else gApp->ReportLoadFailure(String::Format("Error: Could not load sound: %s", s.name), "Sound Error");
        }
        std::lock_guard<std::mutex> guard(mutex);
        sounds[Key(s.name)] = std::move(sound);
        loadedCount++;
    }
    loadedCount++;
    gGraphics.SetHardwareClipping(true);
}

std::vector<std::string> Resources::CheckResources(bool silent)
{
    std::vector<std::string> problems;
    for (const TextureEntry& t : kTextures)
    {
        // Each picture is brought in for the check, and let go of again unless
        // it was held before.
        ResourcePicture* picture = FindPicture(Key(t.name));
        if (!picture)
        {
            problems.push_back(std::string("picture not listed: ") + t.name);
            continue;
        }
        const bool wasHeld = picture->IsHeld();
        picture->Bring();
        if (t.frames > 1)
        {
            SpriteStrip* strip = picture->GetStrip();
            if (strip->FrameCount() != t.frames)
                problems.push_back(String::Format("strip %s has %d frames, not %d", t.name, strip->FrameCount(), t.frames));
            else if (!strip->Frame(0) || !strip->Frame(0)->IsLoaded())
                problems.push_back(std::string("strip frames empty: ") + t.name);
        }
        else if (!picture->GetSprite()->IsLoaded())
        {
            problems.push_back(std::string("image does not load: ") + t.name);
        }
        if (!wasHeld) picture->Release();
        if (t.cpu && !CpuImage(t.name)) problems.push_back(std::string("pixels not loaded: ") + t.name);
    }
    for (const char* name : kStartupFonts)
        if (!GetFont(name) || !GetFont(name)->IsLoaded()) problems.push_back(std::string("font not loaded: ") + name);
    for (const char* name : kLoadedFonts)
        if (!GetFont(name) || !GetFont(name)->IsLoaded()) problems.push_back(std::string("font not loaded: ") + name);
    if (!silent)
        for (const SoundEntry& e : kSounds)
        {
            Sound* sound = Sfx(e.name);
            if (sound) sound->EnsureLoaded();
            if (!sound || !sound->IsLoaded()) problems.push_back(std::string("sound does not load: ") + e.name);
        }
    return problems;
}

void Resources::StartMusic()
{
    music = std::make_unique<Music>();
    music->LoadJukebox("music\\jukebox");
    music->PlaySong("Loading Theme", true);
}

void Resources::StopMusic()
{
    if (music) music->Stop();
}

void Resources::Update()
{
    if (++updatesRun % kReleaseInterval == 0) ReleaseIdlePictures();
    static const bool report = std::getenv("GLOOB_TEXEL_REPORT") != nullptr;
    if (report && updatesRun % 500 == 0) gLog.Write("%s", TexelReport().c_str());
}

ResourcePicture* Resources::FindPicture(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(mutex);
    auto it = pictures.find(key);
    return it != pictures.end() ? it->second.get() : nullptr;
}

Sprite* Resources::Tex(const std::string& name)
{
    std::string key = Key(name);
    ResourcePicture* picture = FindPicture(key);
    if (!picture)
    {
        // Pictures outside the start-up list (outfits) are made on first use,
        // once everything listed has been looked for.
        if (!gApp->IsLoaded()) return emptySprite.get();
        auto made = std::make_unique<ResourcePicture>(name, 1, updatesRun);
        std::lock_guard<std::mutex> guard(mutex);
        picture = pictures.emplace(key, std::move(made)).first->second.get();
    }
    // The one who asks is about to draw it (a screen being made, most often):
    // the texels come in now rather than in the middle of a frame.
    picture->Want();
    return picture->GetSprite();
}

size_t Resources::CachedBackdrops() const
{
    std::lock_guard<std::mutex> guard(mutex);
    size_t held = 0;
    for (const auto& [key, picture] : pictures)
        if (IsBackdrop(key) && picture->IsHeld()) held++;
    return held;
}

Resources::TexelUse Resources::MeasureTexels() const
{
    TexelUse use;
    std::lock_guard<std::mutex> guard(mutex);
    for (const auto& [key, picture] : pictures)
    {
        if (!picture->IsHeld()) continue;
        if (picture->IsStrip())
        {
            use.strips++;
            use.stripBytes += picture->TexelBytes();
        }
        else
        {
            use.pictures++;
            use.pictureBytes += picture->TexelBytes();
        }
    }
    for (const auto& [key, font] : fonts) use.fontBytes += font->TexelBytes();
    for (const auto& [key, image] : cpuImages)
        if (image->Pixels()) use.pixelBytes += size_t(image->Width()) * size_t(image->Height()) * 4;
    return use;
}

std::string Resources::TexelReport() const
{
    const TexelUse use = MeasureTexels();
    auto mib = [](size_t bytes) { return double(bytes) / (1024.0 * 1024.0); };
    return String::Format("Texels held: %.1f MiB: %d pictures %.1f MiB, %d strips %.1f MiB, fonts %.1f MiB, "
                          "pixels read by the game %.1f MiB",
                          mib(use.Total()), use.pictures, mib(use.pictureBytes), use.strips, mib(use.stripBytes),
                          mib(use.fontBytes), mib(use.pixelBytes));
}

bool Resources::IsBackdrop(const std::string& key)
{
    static const char* const kScreenBackgrounds[] = {"textures\\howtoplaybg", "textures\\demoborder",
                                                     "textures\\trophyroombg", "textures\\highscorescreentop",
                                                     "textures\\highscorescreenbottom"};
    if (key.rfind("textures\\backdrops\\", 0) == 0) return true;
    for (const char* name : kScreenBackgrounds)
        if (key == name) return true;
    return false;
}

void Resources::ReleaseIdlePictures()
{
    // Runs between frames (from Update), so no drawing still refers to the
    // texels; the sprites stay, and one drawn again later loads again.
    // The table's lock is not held while texels go: letting go takes the frame
    // lock, which the loader holds while it builds and looks names up.
    const int now = updatesRun.load();
    std::vector<std::pair<ResourcePicture*, int>> held;
    {
        std::lock_guard<std::mutex> guard(mutex);
        for (const auto& [key, picture] : pictures)
            if (picture->IsHeld()) held.emplace_back(picture.get(), IsBackdrop(key) ? kBackdropIdleUpdates : kPictureIdleUpdates);
    }
    bool released = false;
    for (const auto& [picture, idle] : held)
        if (picture->ReleaseIfIdle(now, idle)) released = true;
    // Font pages as the pictures: a page of letters not drawn for a while goes.
    std::vector<Font*> fontsHeld;
    {
        std::lock_guard<std::mutex> guard(mutex);
        for (const auto& [key, font] : fonts) fontsHeld.push_back(font.get());
    }
    for (Font* font : fontsHeld)
        if (font->ReleaseIdlePages(now, kPictureIdleUpdates) > 0) released = true;
    // The texels were big blocks: the system gets them back rather than the heap keeping them.
    if (released) platform::ReturnFreedMemory();
}

SpriteStrip* Resources::Strip(const std::string& name)
{
    ResourcePicture* picture = FindPicture(Key(name));
    if (!picture || !picture->IsStrip()) return emptyStrip.get();
    picture->Want();
    return picture->GetStrip();
}

Image* Resources::CpuImage(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex);
    auto it = cpuImages.find(Key(name));
    return it != cpuImages.end() ? it->second.get() : nullptr;
}

Font* Resources::GetFont(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex);
    auto it = fonts.find(Key(name));
    return it != fonts.end() ? it->second.get() : nullptr;
}

Sound* Resources::Sfx(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex);
    auto it = sounds.find(Key(name));
    return it != sounds.end() ? it->second.get() : nullptr;
}

void Resources::PlaySound(const std::string& name, float volume, float pitch)
{
    if (Sound* s = Sfx(name))
    {
        if (pitch == 1) s->Play(volume);
        else s->Play(pitch, volume);
    }
}

void Resources::PlaySoundSemitones(const std::string& name, float semitones, float volume)
{
    if (Sound* s = Sfx(name)) s->PlaySemitones(semitones, volume);
}
