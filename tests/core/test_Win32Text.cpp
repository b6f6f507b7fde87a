// The Windows side's text helpers: a command line built for CreateProcessW
// must read back as exactly the words it was built from, and Windows language
// names must reach the catalogue chooser in the form Linux gives it.
#include "win32/Win32Text.h"

#include "base/Translation.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace
{
// The words Windows' own parser (the one the C runtime follows) reads from a line.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> result;
    if (!words) return result;
    for (int i = 0; i < count; i++) result.emplace_back(words[i]);
    LocalFree(words);
    return result;
}
} // namespace

TEST(Win32CommandLine, EveryArgumentReadsBackUnchanged)
{
    // The program's own path first, as StartProgramAgain and the crash
    // reporter build it; then the awkward cases of the quoting rules.
    const std::vector<std::wstring> words = {
        L"C:\\Program Files\\Gloob\\gloob.exe",
        L"--replay",
        L"C:\\Users\\Ana Lu\\AppData\\Local\\gloob\\journals\\game 1.journal",
        L"",
        L"say \"hi\"",
        L"ends in a backslash\\",
        L"two before a quote\\\\\"",
        L"\\\\server\\share\\",
        L"tab\there",
        L"caf\u00e9 \u0436",
        L"%PATH% & echo no shell | more",
    };
    std::wstring line;
    for (const std::wstring& word : words) platform::win32::AppendArgument(line, word);
    EXPECT_EQ(SplitCommandLine(line), words);
}

TEST(Win32Locales, LanguageNamesTakeTheLinuxForm)
{
    const struct
    {
        const char* windows;
        const char* expected;
    } cases[] = {
        {"de-DE", "de_DE"}, {"pt-BR", "pt_BR"}, {"de", "de"},          {"sr-Latn-RS", "sr_RS"},
        {"zh-Hans", "zh"},  {"es-419", "es_419"}, {"ca-ES-valencia", "ca_ES"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::win32::LocaleFromLanguageName(c.windows), c.expected) << c.windows;
}

TEST(Win32Locales, DisplayLanguagesChooseTheCatalogue)
{
    // DesktopLocales puts the display languages last, as one colon-separated
    // list; the first language the game speaks wins, its country kept when
    // the game has that country's catalogue.
    auto choose = [](std::vector<std::string> names) {
        std::string list;
        for (const std::string& name : names)
            list += (list.empty() ? "" : ":") + platform::win32::LocaleFromLanguageName(name);
        return Translation::FromLocales({"", "", "", list});
    };
    EXPECT_EQ(choose({"pt-BR", "en-US"}), "pt_BR");
    EXPECT_EQ(choose({"ja-JP", "de-AT", "en-US"}), "de");
    EXPECT_EQ(choose({"sr-Latn-RS", "ru-RU"}), "ru");
    EXPECT_EQ(choose({"ja-JP"}), "en");
}
