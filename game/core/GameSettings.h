// The game's own values in the settings file, by name and type. The values
// live in the application's settings store (one read of the file at start);
// a change is written with the next save of the store (SaveAll, or Save here
// where a choice must survive a crash later in the run).
#pragma once

#include <string>

class SettingsStore;

class GameSettings final
{
public:
    explicit GameSettings(SettingsStore* store = nullptr) : store(store) {}

    // Tips in the game; on when never set.
    bool ShowTips() const;
    void SetShowTips(bool on);
    // Marks on the gloobs for players who tell colours apart with difficulty.
    bool ColorBlind() const;
    void SetColorBlind(bool on);
    // "FirstGame" as stored (the framework clears it on the first run).
    bool FirstGame() const;
    // The bonus mode has been unlocked in the trophy room.
    bool BegloobedUnlocked() const;
    void SetBegloobedUnlocked(bool on);
    // Trophies can be won (set once a game has been chosen from the menu).
    bool AllowTrophies() const;
    void SetAllowTrophies(bool on);
    // Screen shake and flashing effects off. Until the player chooses in the
    // options, the desktop's wish (`desktopDefault`) decides.
    bool ReducedMotion(bool desktopDefault) const;
    void SetReducedMotion(bool on);
    // The player switched the how-to-play tutorial off.
    bool SkipTutorial() const;
    void SetSkipTutorial(bool on);
    // The language chosen in the options ("de", "pt_BR"); empty when the
    // player never chose, and the desktop's language is spoken.
    std::string Language() const;
    void SetLanguage(const std::string& code);

    // Writes the changes made so far to the settings file. False when it
    // could not be written, or when no store is bound.
    bool Save();
    bool IsBound() const { return store != nullptr; }

private:
    bool Get(const char* key, bool absent) const;
    void Set(const char* key, bool on);

    SettingsStore* store;
};

// The settings of the running game (bound by the application); with no
// application, a settings object bound to nothing: reads give the defaults and
// changes are dropped.
GameSettings& Settings();
// Binds Settings() to the application's settings (null: unbind).
void BindSettings(GameSettings* settings);
