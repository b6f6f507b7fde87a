// The language layer: UTF-8 text, plural rules, the compiled catalogue reader
// (fed catalogues that msgfmt itself compiled, in both byte orders), the
// choice of a language from the desktop's locale, and placeholders.
#include "base/Catalogue.h"
#include "base/PluralRule.h"
#include "base/Translation.h"
#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
std::string ReadFixture(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Resets the language to English after each test that changes it.
class TranslationTest : public ::testing::Test
{
protected:
    void TearDown() override { Translation::UseCatalogue("en", Catalogue()); }
};
} // namespace

TEST(Utf8, DecodesWellFormedTextAndReadsStrayBytesAsLatin1)
{
    // "Ødegård" in UTF-8, then the same name as Latin-1 bytes: both decode to the same letters.
    const std::string utf8 = "\xC3\x98" "deg\xC3\xA5rd", latin1 = "\xD8" "deg\xE5rd";
    std::u32string fromUtf8, fromLatin1;
    for (size_t at = 0; at < utf8.size();) fromUtf8 += Utf8::Next(utf8, at);
    for (size_t at = 0; at < latin1.size();) fromLatin1 += Utf8::Next(latin1, at);
    EXPECT_EQ(fromUtf8, U"\u00D8deg\u00E5rd");
    EXPECT_EQ(fromLatin1, fromUtf8);
    EXPECT_TRUE(Utf8::IsValid(utf8));
    EXPECT_FALSE(Utf8::IsValid(latin1));

    struct Case
    {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"\xD0\x96", true},              // Cyrillic Zhe
        {"\xF0\x9F\x98\x80", true},      // beyond the basic plane
        {"\xC0\xAF", false},             // overlong '/'
        {"\xED\xA0\x80", false},         // a surrogate
        {"\xE2\x82", false},             // cut short
        {"\x80", false},                 // a lone continuation byte
        {"\xF4\x90\x80\x80", false},     // beyond U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::IsValid(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, EncodesAndStepsBackOverWholeCharacters)
{
    std::string text;
    for (char32_t c : std::u32string(U"a\u00E9\u0416\u20AC\U0001F600")) Utf8::Append(text, c);
    EXPECT_EQ(text, "a\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8::Length(text), 5u);
    // Backwards from the end lands on each character's first byte.
    std::vector<size_t> starts;
    for (size_t at = text.size(); at > 0;) starts.push_back(at = Utf8::PreviousStart(text, at));
    EXPECT_EQ(starts, (std::vector<size_t>{8, 5, 3, 1, 0}));
    // A Latin-1 byte before a UTF-8 letter is one character of its own.
    EXPECT_EQ(Utf8::PreviousStart("\xE9" "\xC3\xA9", 1), 0u);
    EXPECT_EQ(Utf8::PreviousStart("\xE9" "\xC3\xA9", 3), 1u);
}

TEST(Utf8, StoredNamesConvertBothWaysWithoutLoss)
{
    // Every Latin-1 name survives the trip to UTF-8 and back.
    std::string all;
    for (int c = 1; c < 256; c++) all += char(c);
    const std::string utf8 = Utf8::FromStored(all);
    EXPECT_TRUE(Utf8::IsValid(utf8));
    std::string back;
    ASSERT_TRUE(Utf8::Utf8ToLatin1(utf8, back));
    EXPECT_EQ(back, all);
    // A name already in UTF-8 is kept as it is; one beyond Latin-1 cannot be made Latin-1.
    const std::string russian = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD";
    EXPECT_EQ(Utf8::FromStored(russian), russian);
    std::string untouched = "before";
    EXPECT_FALSE(Utf8::Utf8ToLatin1(russian, untouched));
    EXPECT_EQ(untouched, "before");
}

TEST(PluralRule, PicksTheFormOfEachLanguage)
{
    struct Case
    {
        const char* header;
        std::vector<std::pair<long, int>> forms;  // count, form
    };
    const Case cases[] = {
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {21, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},  // French, Brazilian Portuguese
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {14, 2}, {22, 1}, {25, 2}, {112, 2}, {0, 2}}},  // Polish
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {23, 1}, {5, 2}, {111, 2}}},  // Russian
        {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {7, 0}}},
        // Answers beyond the forms, or a division by zero, stay inside them.
        {"nplurals=2; plural=n*5;", {{0, 0}, {1, 1}, {3, 1}}},
        {"nplurals=2; plural=n/(n-1);", {{1, 0}, {2, 1}}},
    };
    for (const Case& c : cases)
    {
        PluralRule rule;
        std::string error;
        ASSERT_TRUE(rule.Parse(c.header, error)) << c.header << ": " << error;
        for (auto [count, form] : c.forms) EXPECT_EQ(rule.FormFor(count), form) << c.header << " n=" << count;
    }
}

TEST(PluralRule, RefusesWhatDoesNotParseAndKeepsTheOldRule)
{
    const char* const broken[] = {
        "plural=(n != 1);",             // no count of forms
        "nplurals=2;",                  // no expression
        "nplurals=0; plural=0;",        // no forms
        "nplurals=2; plural=(n != 1;",  // unbalanced
        "nplurals=2; plural=n ? 1;",    // half a choice
        "nplurals=2; plural=n = 1;",    // assignment is not an operator here
        "nplurals=2; plural=x;",        // unknown name
    };
    for (const char* header : broken)
    {
        PluralRule rule;
        std::string error;
        EXPECT_FALSE(rule.Parse(header, error)) << header;
        EXPECT_FALSE(error.empty()) << header;
        EXPECT_EQ(rule.Count(), 2) << header;
        EXPECT_EQ(rule.FormFor(1), 0) << header;
        EXPECT_EQ(rule.FormFor(5), 1) << header;
    }
}

TEST(Catalogue, ReadsWhatMsgfmtCompiledInEitherByteOrder)
{
    for (const char* path : {GLOOB_TEST_MO_LITTLE, GLOOB_TEST_MO_BIG})
    {
        const std::string bytes = ReadFixture(path);
        ASSERT_FALSE(bytes.empty()) << path;
        Catalogue catalogue;
        std::string error;
        ASSERT_TRUE(catalogue.Parse(bytes, error)) << path << ": " << error;
        EXPECT_EQ(catalogue.Header("Language"), "pl");
        ASSERT_NE(catalogue.Find("Play"), nullptr);
        EXPECT_EQ(*catalogue.Find("Play"), "Graj");
        // Fuzzy and untranslated entries have no translation.
        EXPECT_EQ(catalogue.Find("Options"), nullptr);
        EXPECT_EQ(catalogue.Find("Quit"), nullptr);
        EXPECT_EQ(catalogue.Find("Never listed"), nullptr);
        const std::pair<long, const char*> plurals[] = {
            {1, "P\xC4\x99k\xC5\x82 {1} glu\xC5\x9B"},
            {3, "P\xC4\x99k\xC5\x82y {1} glusie"},
            {5, "P\xC4\x99k\xC5\x82o {1} glusi\xC3\xB3w"},
            {22, "P\xC4\x99k\xC5\x82y {1} glusie"},
        };
        for (auto [count, text] : plurals)
        {
            const std::string* found = catalogue.FindPlural("{1} gloob popped", count);
            ASSERT_NE(found, nullptr) << count;
            EXPECT_EQ(*found, text) << count;
        }
    }
}

TEST(Catalogue, RefusesDamagedFilesWithAMessage)
{
    const std::string good = ReadFixture(GLOOB_TEST_MO_LITTLE);
    ASSERT_GT(good.size(), 28u);
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string tableOutside = good;
    tableOutside[12] = char(0xF0);  // the originals' table offset, low byte
    tableOutside[13] = char(0xFF);
    tableOutside[14] = char(0xFF);
    std::string textOutside = good;
    // The first original's offset (second word of its table entry) beyond the file.
    const size_t originals = size_t(uint8_t(good[12])) | size_t(uint8_t(good[13])) << 8;
    textOutside[originals + 4] = char(0xFF);
    textOutside[originals + 5] = char(0xFF);
    textOutside[originals + 6] = char(0xFF);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut header", good.substr(0, 10)},
        {"wrong magic", wrongMagic},
        {"table outside", tableOutside},
        {"text outside", textOutside},
        {"cut body", good.substr(0, good.size() / 2)},
    };
    for (const auto& [what, bytes] : cases)
    {
        Catalogue catalogue;
        std::string error;
        EXPECT_FALSE(catalogue.Parse(bytes, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(catalogue.Size(), 0u) << what;
        EXPECT_EQ(catalogue.Find("Play"), nullptr) << what;
    }
}

TEST_F(TranslationTest, TrUsesTheCatalogueAndFallsBackToEnglish)
{
    EXPECT_STREQ(Tr("Play"), "Play");
    EXPECT_STREQ(TrN("{1} gloob popped", "{1} gloobs popped", 1), "{1} gloob popped");
    EXPECT_STREQ(TrN("{1} gloob popped", "{1} gloobs popped", 0), "{1} gloobs popped");
    Catalogue polish;
    std::string error;
    ASSERT_TRUE(polish.Parse(ReadFixture(GLOOB_TEST_MO_LITTLE), error)) << error;
    Translation::UseCatalogue("pl", std::move(polish));
    EXPECT_EQ(Translation::Current(), "pl");
    EXPECT_STREQ(Tr("Play"), "Graj");
    EXPECT_STREQ(Tr("Quit"), "Quit");
    EXPECT_EQ(Fill(TrN("{1} gloob popped", "{1} gloobs popped", 5), 5), "P\xC4\x99k\xC5\x82o 5 glusi\xC3\xB3w");
    // The translation puts the placeholders in its own order.
    EXPECT_EQ(Fill(Tr("{1} scored {2} points"), "Ola", 300), "300 punkt\xC3\xB3w zdoby\xC5\x82(a) Ola");
}

TEST_F(TranslationTest, UseRefusesUnknownLanguagesAndMissingCataloguesAndStaysEnglish)
{
    std::string error;
    EXPECT_FALSE(Translation::Use("xx", "/nonexistent", error));
    EXPECT_NE(error.find("xx"), std::string::npos);
    EXPECT_EQ(Translation::Current(), "en");
    error.clear();
    EXPECT_FALSE(Translation::Use("de", "/nonexistent", error));
    EXPECT_NE(error.find("gloob.mo"), std::string::npos);
    EXPECT_EQ(Translation::Current(), "en");
    EXPECT_TRUE(Translation::Use("en", "/nonexistent", error));
}

TEST(Translation, MatchesLocaleNamesToShippedLanguages)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"de_AT@euro", "de"}, {"pt_BR.UTF-8", "pt_BR"},
        {"pt_PT", "pt_BR"},  // the one Portuguese there is
        {"ru_RU.KOI8-R", "ru"}, {"PL", "pl"}, {"fr-CA", "fr"},  {"C", ""},
        {"POSIX", ""},          {"ja_JP", ""},  {"", ""},
    };
    for (auto [locale, code] : cases) EXPECT_EQ(Translation::Match(locale), code) << locale;
    // The first variable that is set decides; a LANGUAGE-style list is searched in order.
    EXPECT_EQ(Translation::FromLocales({"", "it_IT.UTF-8", "de_DE"}), "it");
    EXPECT_EQ(Translation::FromLocales({"C", "", "de_DE"}), "en");
    EXPECT_EQ(Translation::FromLocales({"ja:ru:de"}), "ru");
    EXPECT_EQ(Translation::FromLocales({"", "", ""}), "en");
}

TEST(Translation, FillReplacesOrderedPlaceholders)
{
    const std::tuple<const char*, std::vector<std::string>, const char*> cases[] = {
        {"Level {1}", {"7"}, "Level 7"},
        {"{2} before {1}", {"a", "b"}, "b before a"},
        {"{1}{1}", {"x"}, "xx"},
        {"{3} missing", {"a"}, "{3} missing"},  // shows the mistake instead of hiding it
        {"{{1} literal", {"a"}, "{1} literal"},
        {"tail {", {}, "tail {"},
        {"{0} is not a placeholder", {"a"}, "{0} is not a placeholder"},
    };
    for (const auto& [pattern, values, expected] : cases)
    {
        std::string out;
        switch (values.size())
        {
        case 0: out = FillList(pattern, {}); break;
        case 1: out = FillList(pattern, {values[0]}); break;
        default: out = FillList(pattern, {values[0], values[1]}); break;
        }
        EXPECT_EQ(out, expected) << pattern;
    }
    EXPECT_EQ(Fill("{1} of {2}", 3, std::string("six")), "3 of six");
}
