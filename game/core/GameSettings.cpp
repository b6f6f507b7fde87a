/*
 * Settings() hands out the bound GameSettings, or a store-less fallback until BindSettings
 * supplies one. Every boolean getter goes through Get, which returns its default when no store is
 * bound or the key was never written. Every setter goes through Set, which does nothing without a
 * store.
 */
#include "core/GameSettings.h"

#include "base/SettingsStore.h"

namespace
{
GameSettings* bound = nullptr;
} // namespace

GameSettings& Settings()
{
    // This fallback is built on the first call with a null store.
    static GameSettings unbound;
    return bound ? *bound : unbound;
}

void BindSettings(GameSettings* settings) { bound = settings; }

bool GameSettings::Get(const char* key, bool absent) const
{
    // For example, a fresh settings file has no "ShowTips" entry, so ShowTips() reads true.
    if (!store || !store->Has(key)) return absent;
    return store->GetBool(key);
}

void GameSettings::Set(const char* key, bool on)
{
    if (store) store->SetBool(key, on);
}

bool GameSettings::ShowTips() const { return Get("ShowTips", true); }
void GameSettings::SetShowTips(bool on) { Set("ShowTips", on); }
bool GameSettings::ColorBlind() const { return Get("ColorBlind", false); }
void GameSettings::SetColorBlind(bool on) { Set("ColorBlind", on); }
// The stored choice wins once the player has written one; until then the caller's desktop value
// comes back.
bool GameSettings::ReducedMotion(bool desktopDefault) const { return Get("ReducedMotion", desktopDefault); }
void GameSettings::SetReducedMotion(bool on) { Set("ReducedMotion", on); }
bool GameSettings::FirstGame() const { return Get("FirstGame", false); }
bool GameSettings::BegloobedUnlocked() const { return Get("Begloobed", false); }
void GameSettings::SetBegloobedUnlocked(bool on) { Set("Begloobed", on); }
bool GameSettings::AllowTrophies() const { return Get("AllowTrophies", false); }
void GameSettings::SetAllowTrophies(bool on) { Set("AllowTrophies", on); }
bool GameSettings::SkipTutorial() const { return Get("SkipTutorial", false); }
void GameSettings::SetSkipTutorial(bool on) { Set("SkipTutorial", on); }
std::string GameSettings::Language() const { return store && store->Has("Language") ? store->GetString("Language") : ""; }
void GameSettings::SetLanguage(const std::string& code)
{
    if (store) store->SetString("Language", code);
}

// Without a store, this returns false without attempting a write.
bool GameSettings::Save() { return store && store->Save(); }
