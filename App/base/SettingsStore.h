// The game's one settings file ("key=value" lines in the data folder), held in
// memory once it is read. Reads come from memory; changes are kept in memory
// until Save, which writes only the keys changed here into the file as it is
// on disk at that moment, so keys another writer put there in between are
// kept. Saving replaces the file whole (see Registry), never half written.
#pragma once

#include "base/String.h"

#include <memory>
#include <string>
#include <vector>

class Registry;

// The settings file inside the data folder: the only place its name is spelled.
inline constexpr const char* kSettingsFile = "Profiles\\config.cfg";

class SettingsStore final
{
public:
    SettingsStore();
    // Frees the values; never writes (Save does).
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Reads the file at `path` (a missing file gives no values) and binds the
    // store to it; changes not saved yet are dropped.
    void Load(const std::string& path);
    bool IsLoaded() const { return !path.empty(); }
    const std::string& Path() const { return path; }

    bool Has(const std::string& key) const;
    // Missing keys give 0, false or empty, as Registry reads them.
    bool GetBool(const std::string& key) const;
    int GetInt(const std::string& key) const;
    float GetFloat(const std::string& key) const;
    String GetString(const std::string& key) const;

    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Keys changed since the last Save.
    bool HasChanges() const { return !changed.empty(); }
    // Writes the changed keys into the file (a missing file is made, empty
    // when nothing changed). Nothing changed: no write. Returns false when the
    // file could not be written (the changes stay pending).
    bool Save();

private:
    void MarkChanged(const std::string& key);

    std::unique_ptr<Registry> values;
    std::vector<std::string> changed;
    std::string path;
};
