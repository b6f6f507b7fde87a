#include "core/Resources.h"
#include "base/Check.h"

#include "App.h"
#include "audio/Audio.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "audio/SoundDynamic.h"
#include "base/String.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/Sprite.h"
#include "render/SpriteStrip.h"

#include <cctype>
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
}

Resources::~Resources() = default;

void Resources::Clear()
{
    music.reset();
    sounds.clear();
    fonts.clear();
    strips.clear();
    sprites.clear();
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
        std::lock_guard<std::mutex> guard(mutex);
        fonts[Key(name)] = std::move(font);
    }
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
        std::lock_guard<std::mutex> guard(mutex);
        fonts[Key(name)] = std::move(font);
        loadedCount++;
    }
    for (const TextureEntry& t : kTextures)
    {
        if (gApp->IsQuitting()) return;
        if (t.frames == 1 && !t.cpu && IsLoadedOnDemand(Key(t.name)))
        {
            // Only looked for now, so that a missing file is still reported with the others.
            if (!Image::Exists(t.name))
            {
                gApp->ReportLoadFailure(String::Format("Could not load image: %s", t.name), "Image Load Error");
                std::lock_guard<std::mutex> guard(mutex);
                missingPictures.insert(Key(t.name));
            }
            loadedCount++;
            continue;
        }
        if (t.frames > 1)
        {
            auto strip = std::make_unique<SpriteStrip>();
            strip->Load(t.name, t.frames);
            std::lock_guard<std::mutex> guard(mutex);
            strips[Key(t.name)] = std::move(strip);
        }
        else
        {
            auto sprite = std::make_unique<Sprite>();
            LoadPicture(*sprite, t.name);
            std::lock_guard<std::mutex> guard(mutex);
            sprites[Key(t.name)] = std::move(sprite);
        }
        if (t.cpu)
        {
            auto image = std::make_unique<Image>();
            image->Load(t.name);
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
            std::lock_guard<std::mutex> guard(mutex);
            auto it = sprites.find(Key(t.name));
            if (it == sprites.end() || !it->second->IsLoaded()) problems.push_back(std::string("image not loaded: ") + t.name);
        }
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
    if (++updatesRun % 100 == 0) ReleaseIdleBackdrops();
}

Sprite* Resources::Tex(const std::string& name)
{
    std::string key = Key(name);
    const bool backdrop = IsLoadedOnDemand(key);
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (backdrop) backdropUse[key] = updatesRun.load();
        auto it = sprites.find(key);
        if (it != sprites.end()) return it->second.get();
        auto strip = strips.find(key);
        if (strip != strips.end() && strip->second->FrameCount() > 0) return strip->second->Frame(0);
        // Already reported as missing while loading: not looked for at every frame.
        if (missingPictures.count(key)) return emptySprite.get();
    }
    // Images outside the start-up list (outfits, backdrops) load on first use.
    if (!gApp->IsLoaded()) return emptySprite.get();
    auto sprite = std::make_unique<Sprite>();
    LoadPicture(*sprite, name);
    Sprite* result = sprite.get();
    std::lock_guard<std::mutex> guard(mutex);
    sprites[key] = std::move(sprite);
    return result;
}

void Resources::LoadPicture(Sprite& sprite, const std::string& name)
{
    // Where the software renderer draws a smaller frame (safe mode) every
    // picture is scaled down as it loads; the scaled copy is kept in the image
    // cache, so that later starts read it as it is instead of scaling again.
    bool scaled = gGraphics.UsesSoftwareRenderer() &&
                  (gGraphics.SoftwareScaleX() != 1 || gGraphics.SoftwareScaleY() != 1);
    if (scaled && gApp->useCacheDirectory) sprite.LoadCached(name);
    else sprite.Load(name);
}

bool Resources::IsLoadedOnDemand(const std::string& key)
{
    static const char* const kScreenBackgrounds[] = {"textures\\howtoplaybg", "textures\\demoborder",
                                                     "textures\\trophyroombg", "textures\\highscorescreentop",
                                                     "textures\\highscorescreenbottom"};
    if (key.rfind("textures\\backdrops\\", 0) == 0) return true;
    for (const char* name : kScreenBackgrounds)
        if (key == name) return true;
    return false;
}

void Resources::ReleaseIdleBackdrops()
{
    // Runs between frames (from Update), so no drawing still refers to them;
    // one wanted again later simply loads again.
    const int now = updatesRun.load();
    std::lock_guard<std::mutex> guard(mutex);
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

SpriteStrip* Resources::Strip(const std::string& name)
{
    std::lock_guard<std::mutex> guard(mutex);
    auto it = strips.find(Key(name));
    return it != strips.end() ? it->second.get() : emptyStrip.get();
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
