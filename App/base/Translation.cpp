/*
 * Keeps one active language code and catalogue in a function-local object, and maps locale names
 * to shipped languages. FromLocales splits colon lists and passes each entry to Match. Use resets
 * to English and installs a parsed .mo catalogue only on success. Tr and TrN read that catalogue
 * and fall back to their English arguments.
 */
#include "base/Translation.h"

#include "base/IOBuffer.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace
{
struct Active
{
    std::string code = "en";
    Catalogue catalogue;
};

Active& InUse()
{
    // Allocated and never deleted, so the active catalogue is never destroyed, even while other
    // statics are destroyed at exit.
    static Active* active = new Active();
    return *active;
}

// "pt_BR.UTF-8@euro" -> language "pt", country "BR".
void SplitLocale(const std::string& locale, std::string& language, std::string& country)
{
    // Encoding and modifier go first: "de_AT@euro" becomes "de_AT", which splits into "de" and
    // "AT"; case is normalised, so "DE_at" gives the same result.
    std::string base = locale.substr(0, locale.find_first_of(".@"));
    const size_t underscore = base.find_first_of("_-");
    language = base.substr(0, underscore);
    country = underscore == std::string::npos ? std::string() : base.substr(underscore + 1);
    for (char& c : language) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : country) c = char(std::toupper(static_cast<unsigned char>(c)));
}
} // namespace

const std::vector<Translation::Language>& Translation::Shipped()
{
    static const std::vector<Language> kLanguages = {
        {"en", "English"},
        {"de", "Deutsch"},
        {"fr", "Fran\xC3\xA7" "ais"},
        {"es", "Espa\xC3\xB1ol"},
        {"it", "Italiano"},
        {"pt_BR", "Portugu\xC3\xAAs (Brasil)"},
        {"pl", "Polski"},
        {"ru", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
    };
    return kLanguages;
}

std::string Translation::Match(const std::string& locale)
{
    std::string language, country;
    SplitLocale(locale, language, country);
    if (language.empty()) return {};
    std::string sameLanguage;
    for (const Language& shipped : Shipped())
    {
        std::string shippedLanguage, shippedCountry;
        SplitLocale(shipped.code, shippedLanguage, shippedCountry);
        if (shippedLanguage != language) continue;
        if (shippedCountry == country) return shipped.code;
        // The first shipped code of the right language is the fallback: "pt" has no country, so
        // pt_BR is not an exact match but is returned at the end.
        if (sameLanguage.empty()) sameLanguage = shipped.code;
    }
    return sameLanguage;
}

std::string Translation::FromLocales(const std::vector<std::string>& locales)
{
    for (const std::string& locale : locales)
    {
        // The first variable that is set decides, as for any program: a set
        // LC_ALL of "C" means English even when LANG names another language.
        if (locale.empty()) continue;
        size_t start = 0;
        // With <=, a trailing empty entry is still visited. "fr:de" tries "fr" and then "de".
        // After the last entry, start is size()+1 and the loop ends.
        while (start <= locale.size())
        {
            const size_t colon = std::min(locale.find(':', start), locale.size());
            const std::string found = Match(locale.substr(start, colon - start));
            if (!found.empty()) return found;
            start = colon + 1;
        }
        // Only the first non-empty value is consulted; if none of its entries match, later values
        // are not tried.
        return "en";
    }
    return "en";
}

bool Translation::Use(const std::string& code, const std::string& folder, std::string& error)
{
    Active& active = InUse();
    // Resetting before any check means every failure below leaves English in use with an empty
    // catalogue.
    active.code = "en";
    active.catalogue.Clear();
    bool shipped = false;
    for (const Language& language : Shipped()) shipped = shipped || code == language.code;
    if (!shipped)
    {
        error = "the game does not speak '" + code + "'";
        return false;
    }
    if (code == "en") return true;
    const std::string path = folder + "/" + code + "/LC_MESSAGES/gloob.mo";
    IOBuffer file;
    if (!file.LoadFromFile(path))
    {
        error = "cannot read " + path;
        return false;
    }
    std::string bytes(reinterpret_cast<const char*>(file.Data()), size_t(file.Size()));
    Catalogue catalogue;
    if (!catalogue.Parse(bytes, error))
    {
        error = path + ": " + error;
        return false;
    }
    // The active catalogue is replaced only after a complete parse.
    active.catalogue = std::move(catalogue);
    active.code = code;
    return true;
}

void Translation::UseCatalogue(const std::string& code, Catalogue catalogue)
{
    InUse().code = code;
    InUse().catalogue = std::move(catalogue);
}

const std::string& Translation::Current() { return InUse().code; }

const char* Tr(const char* english)
{
    const std::string* found = InUse().catalogue.Find(english);
    // The pointer refers to the catalogue's own string, so it stays valid only while that
    // catalogue is in use.
    return found ? found->c_str() : english;
}

const char* TrN(const char* one, const char* many, long count)
{
    const std::string* found = InUse().catalogue.FindPlural(one, count);
    if (found) return found->c_str();
    // Without a catalogue entry the English rule applies: 1 picks one, while 0 and 2 pick many.
    return count == 1 ? one : many;
}

String FillList(const std::string& pattern, std::initializer_list<std::string> values)
{
    String out;
    out.reserve(pattern.size());
    const std::string* list = values.begin();
    // "Level {1} of {{{2}}" with "3" and "9" gives "Level 3 of {9}": "{{" becomes one brace, and a
    // lone "}" is copied.
    for (size_t i = 0; i < pattern.size(); i++)
    {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{')
        {
            out += '{';
            i++;
            continue;
        }
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
            pattern[i + 2] == '}')
        {
            // Only one digit is read, so {10} is never a placeholder; '1' selects values[0].
            const size_t index = size_t(pattern[i + 1] - '1');
            if (index < values.size())
            {
                out += list[index];
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}
