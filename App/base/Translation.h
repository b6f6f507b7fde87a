// The language the game speaks: one message catalogue chosen at start-up,
// and the calls every player-visible text goes through.
//
//   Tr("Play")                          the text in the player's language
//   TrN("{1} gloob", "{1} gloobs", n)   the form for a count
//   Fill(Tr("Level {1}"), level)        ordered placeholders {1} .. {9}
//   TrNoop("Classic")                   marks a text in a table, translated where it is drawn
//
// English is the source language: a text without a translation stays English.
// The catalogue is chosen once, before anything is drawn, and never changes
// while the game runs (a new choice applies after a restart), so the texts
// Tr returns stay valid for the life of the program.
#pragma once

#include "base/Catalogue.h"
#include "base/String.h"

#include <initializer_list>
#include <type_traits>
#include <string>
#include <vector>

class Translation final
{
public:
    struct Language
    {
        const char* code;  // "de", "pt_BR"
        const char* name;  // in its own language, as the options list it
    };
    // Every language the game ships, English first.
    static const std::vector<Language>& Shipped();
    // The shipped language that best answers a locale name ("pt_BR.UTF-8",
    // "de_AT@euro", "ru", "C"): the same language and country, else the same
    // language; empty when none.
    static std::string Match(const std::string& locale);
    // The shipped language of the first of LANGUAGE-style lists or locale
    // names given (LC_ALL, LC_MESSAGES, LANG in that order, as the desktop
    // sets them) that matches one; "en" when none does.
    static std::string FromLocales(const std::vector<std::string>& locales);

    // Makes `code` the language of every Tr: its catalogue is read from
    // "<folder>/<code>/LC_MESSAGES/gloob.mo". English needs none. False with
    // `error` set (and English in use) when the language is not shipped or its
    // catalogue cannot be read.
    static bool Use(const std::string& code, const std::string& folder, std::string& error);
    // Makes a catalogue already read the one in use (tests, tools).
    static void UseCatalogue(const std::string& code, Catalogue catalogue);
    // The code of the language in use ("en" at first).
    static const std::string& Current();
};

// The text in the language in use; the English text when it has no translation.
const char* Tr(const char* english);
// The form of a counted text for `count`: English has `one` for 1 and `many`
// for the rest, other languages as many forms as their catalogue's rule says.
const char* TrN(const char* one, const char* many, long count);
// Marks a text for extraction without translating it here.
constexpr const char* TrNoop(const char* english) { return english; }

// The pattern with {1} .. {9} replaced by the values in order ({{ for a brace).
// A placeholder without a value stays as it is, so a mistake shows on screen.
String FillList(const std::string& pattern, std::initializer_list<std::string> values);
template <typename... Values> String Fill(const std::string& pattern, const Values&... values)
{
    auto text = [](const auto& value) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>) return std::to_string(value);
        else return std::string(value);
    };
    return FillList(pattern, {text(values)...});
}
