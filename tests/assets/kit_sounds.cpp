// Checks the generated sound effects: every name the game loads exists once,
// decodes as the game decodes it, and is levelled without clipping or clicks.
#include "kit_paths.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <set>

namespace
{
// Every sound name the game asks for, as written in the game's code.
const char* const kSoundNames[] = {
    "Sounds\\Bonus\\GotJewel",
    "Sounds\\Bonus\\JewelLand",
    "Sounds\\Shuffle",
    "Sounds\\Pop",
    "Sounds\\Pop2",
    "Sounds\\Pop3",
    "Sounds\\Pop4",
    "Sounds\\Pop5",
    "Sounds\\Lockit",
    "Sounds\\BigPop",
    "Sounds\\BigBang",
    "Sounds\\GloobBump",
    "sounds\\SwitchClick",
    "sounds\\scramble",
    "sounds\\lockclank",
    "sounds\\gameover",
    "sounds\\gameover2",
    "sounds\\gameselect",
    "sounds\\hilite",
    "sounds\\hilitelow",
    "sounds\\click",
    "Sounds\\Transition",
    "Sounds\\eyechirp",
    "sounds\\bottled",
    "sounds\\ting",
    "sounds\\eyesescape",
    "sounds\\plugbottle",
    "sounds\\levelup",
    "sounds\\NoMoreMoves",
    "sounds\\shakebottle",
    "sounds\\leveluppop",
    "sounds\\releasegloobs",
    "sounds\\badmove",
    "sounds\\ready",
    "sounds\\go",
    "sounds\\MultiPop",
    "sounds\\manygloobs",
    "sounds\\SpeedWarning",
    "sounds\\BreakLock",
    "sounds\\BigScore",
    "sounds\\Gloobled",
    "sounds\\GloobledDoom",
    "sounds\\SelectPuzzle",
    "sounds\\bubble1",
    "sounds\\bubble2",
    "sounds\\speaks\\popshriek1",
    "sounds\\speaks\\popshriek2",
    "sounds\\speaks\\popshriek3",
    "sounds\\speaks\\popshriek4",
    "sounds\\speaks\\popshriek5",
    "sounds\\speaks\\popshriek6",
    "sounds\\speaks\\poke_boredom",
    "sounds\\speaks\\handsoff",
    "Sounds\\flash",
    "sounds\\cascadepop",
    "sounds\\gettrophy",
    "sounds\\trophyjoy",
    "sounds\\eyebonus",
    "Sounds\\popeyes",
    "Sounds\\squeezeout",
    "Sounds\\Zen",
    "sounds\\speaks\\pokegloob",
    "sounds\\speaks\\cough",
    "sounds\\speaks\\oggleoggle",
    "sounds\\speaks\\smallsneeze",
    "sounds\\speaks\\hugesneeze",
    "sounds\\bonuslife",
    "sounds\\bonusting",
    "sounds\\gotrainbow",
    "sounds\\speaks\\dizzy",
    "sounds\\speaks\\hurk",
    "sounds\\speaks\\sweetrelief",
    "sounds\\boilgloobs",
    "Sounds\\HighScore",
    "Sounds\\TrophyEnlarge",
    "Sounds\\TrophyShrink",
};

// Holds the decoded samples interleaved across channels in -1..1; when opened is false every other
// field stays at its default.
struct Decoded
{
    bool opened = false;
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

// Decodes to 16-bit PCM like the game's loader, then scales to -1..1.
Decoded Decode(const std::filesystem::path& path)
{
    Decoded decoded;
    OggVorbis_File file;
    // ov_fopen returns 0 on success.
    if (ov_fopen(path.string().c_str(), &file) != 0) return decoded;
    decoded.opened = true;
    // -1 asks for the info of the current logical stream.
    const vorbis_info* info = ov_info(&file, -1);
    decoded.rate = info->rate;
    decoded.channels = info->channels;
    char buffer[8192];
    int section = 0;
    for (;;)
    {
        // Requests little-endian (0), 16-bit (2), signed (1) samples; 0 ends the loop at the
        // stream's end, and a negative error ends it too, keeping what was decoded so far.
        const long bytes = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
        if (bytes <= 0) break;
        // i + 1 < bytes keeps an odd trailing byte from being read as half a sample.
        for (long i = 0; i + 1 < bytes; i += 2)
        {
            // Bytes 0x00, 0x80 form -32768, which scales to -1.0.
            const auto value = static_cast<std::int16_t>(static_cast<unsigned char>(buffer[i]) |
                                                         (static_cast<unsigned char>(buffer[i + 1]) << 8));
            decoded.samples.push_back(value / 32768.0f);
        }
    }
    // Reached only after a successful open.
    ov_clear(&file);
    return decoded;
}
} // namespace

TEST(KitSounds, EveryNameExistsExactlyOnceIgnoringCase)
{
    // The count guards against an entry being dropped or added by accident.
    EXPECT_EQ(std::size(kSoundNames), 76u);
    for (const char* name : kSoundNames)
        EXPECT_EQ(kit::FindAll(name, ".ogg").size(), 1u) << name;
}

TEST(KitSounds, NoTwoFilesDifferOnlyInLetterCase)
{
    std::set<std::string> lowered;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kit::ProgramDir()))
    {
        ++files;
        // Directories count as entries too; a set smaller than the count means two paths differ
        // only in letter case.
        lowered.insert(kit::Lower(std::filesystem::relative(entry.path(), kit::ProgramDir()).string()));
    }
    EXPECT_GT(files, 0u);
    EXPECT_EQ(lowered.size(), files);
}

TEST(KitSounds, EverySoundDecodesAtFullRateLevelledAndWithoutClicks)
{
    // 10^(-1/20) is about 0.891.
    const float ceiling = std::pow(10.0f, -1.0f / 20.0f); // -1 dBFS
    for (const char* name : kSoundNames)
    {
        SCOPED_TRACE(name);
        const auto path = kit::Find(name, ".ogg");
        ASSERT_TRUE(path.has_value());
        const Decoded sound = Decode(*path);
        ASSERT_TRUE(sound.opened);
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_TRUE(sound.channels == 1 || sound.channels == 2);
        ASSERT_FALSE(sound.samples.empty());
        // 88200 stereo samples at 44100 Hz last 88200 / 2 / 44100 = 1 s.
        const double seconds = static_cast<double>(sound.samples.size()) / sound.channels / sound.rate;
        EXPECT_GT(seconds, 0.01);
        EXPECT_LT(seconds, 4.0);
        float peak = 0;
        for (float s : sound.samples)
            peak = std::max(peak, std::fabs(s));
        // The peak must stay strictly below -1 dBFS.
        EXPECT_LT(peak, ceiling);
        EXPECT_GT(peak, 0.05f) << "nearly silent";
        // A sound that starts or stops away from zero clicks when it is played.
        EXPECT_LT(std::fabs(sound.samples.front()), 0.01f);
        EXPECT_LT(std::fabs(sound.samples.back()), 0.01f);
    }
}
