// The game's shared resources by name: textures, strips, fonts, sounds, the
// pixels of the images the game reads, and the music. Names are asked for as
// the game spells them; case and the path separator do not matter.
//
// The loader thread (LoadAll) reads the fonts and the pixels the game reads
// while the title screen shows the bar, and looks for every other listed file.
// Pictures are held only while wanted (see ResourcePicture): each loads when
// first asked for, so a screen brings its pictures in as it is made, and lets
// go of its texels when not drawn for a while (whole-screen backdrops after a
// few seconds, the others after longer); the next draw brings them back. The
// sprites themselves stay, so pointers to them stay good. Font pages do the
// same (see Font): a page's texels come with the first draw of one of its
// glyphs and go after the pictures' longer idle time. Look-ups may come
// from the main thread while the loader fills the tables.
//
// This is the narrow face the screens, dialogs, board and effects use: it
// knows nothing of the application beyond the framework.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Font;
class Image;
class ResourcePicture;
class Music;
class Sound;
class Sprite;
class SpriteStrip;

class Resources final
{
public:
    Resources();
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // Never null: a missing image gives an empty sprite that draws nothing.
    Sprite* Tex(const std::string& name);
    SpriteStrip* Strip(const std::string& name);
    Font* GetFont(const std::string& name);
    // A texture's pixels in memory (images the game reads, such as the digit
    // strips); null when absent.
    Image* CpuImage(const std::string& name);
    Sound* Sfx(const std::string& name);
    // Plays a sound by name at a volume and playback rate.
    void PlaySound(const std::string& name, float volume = 1, float pitch = 1);
    void PlaySoundSemitones(const std::string& name, float semitones, float volume = 1);
    // Null until StartMusic (silent runs never start it).
    Music* GetMusic() { return music.get(); }

    // The fonts the loading screen needs, read before anything else.
    void LoadStartupFonts();
    // Everything else of the lists; runs on the loader thread. `silent` leaves
    // the sounds without a source (no sound device is wanted).
    void LoadAll(bool silent);
    // Reads the jukebox and starts the loading tune.
    void StartMusic();
    void StopMusic();
    // After loading: one line for every resource of the lists that did not load
    // as listed (missing, or a strip with another frame count). Empty when all is well.
    std::vector<std::string> CheckResources(bool silent);
    // One fixed-rate step: lets go of the texels of pictures not drawn for a
    // while. Runs between frames, so no drawing still refers to them.
    void Update();
    // Lets go of everything (the application is closing).
    void Clear();

    int LoadedCount() const { return loadedCount; }
    int LoadTotal() const { return loadTotal; }
    // Whole-screen pictures held in memory now: a few seconds' worth of use at most.
    size_t CachedBackdrops() const;
    // Pictures whose texels are held now, and the bytes of texels by kind.
    struct TexelUse
    {
        int pictures = 0, strips = 0;
        size_t pictureBytes = 0, stripBytes = 0, fontBytes = 0, pixelBytes = 0;
        size_t Total() const { return pictureBytes + stripBytes + fontBytes + pixelBytes; }
    };
    TexelUse MeasureTexels() const;
    // The same as one line for the log.
    std::string TexelReport() const;

private:
    static std::string Key(const std::string& name);
    // Backdrops and the backgrounds of screens seen now and then: a screen of
    // texels each, let go of a few seconds after their last use.
    static bool IsBackdrop(const std::string& key);
    // The listed picture by key; null when not listed and not made yet.
    ResourcePicture* FindPicture(const std::string& key) const;
    // A font just loaded holds its pages' texels only while they are drawn.
    void HoldPagesWhileDrawn(Font& font);
    // Lets go of the pictures and the font pages not drawn for a while.
    void ReleaseIdlePictures();

    // Every listed picture from the start (texels come later), and unlisted
    // ones from their first use.
    std::unordered_map<std::string, std::unique_ptr<ResourcePicture>> pictures;
    std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    std::unordered_map<std::string, std::unique_ptr<Sound>> sounds;
    std::unordered_map<std::string, std::unique_ptr<Image>> cpuImages;
    // The loader thread fills the tables while the main thread may look names up.
    mutable std::mutex mutex;
    std::unique_ptr<Sprite> emptySprite;
    std::unique_ptr<SpriteStrip> emptyStrip;
    std::unique_ptr<Music> music;
    std::atomic<int> updatesRun{0};
    std::atomic<int> loadedCount{0};
    int loadTotal = 0;
};

// The running game's resources (bound by the application while it lives).
Resources& Res();
// Whether Res() has resources to answer with (the game application is up).
bool ResourcesBound();
// Binds the resources Res() answers with; null unbinds.
void BindResources(Resources* resources);
