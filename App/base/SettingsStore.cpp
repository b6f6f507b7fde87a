#include "base/SettingsStore.h"

#include "base/Registry.h"
#include "Platform.h"

SettingsStore::SettingsStore() : values(std::make_unique<Registry>()) {}

SettingsStore::~SettingsStore() = default;

void SettingsStore::Load(const std::string& file)
{
    values = std::make_unique<Registry>();
    changed.clear();
    path = file;
    // The first read sets a damaged file aside and keeps what read cleanly (see
    // Registry::Load); from then on the in-memory copy is never written itself.
    values->Load(file);
    values->readOnly = true;
}

bool SettingsStore::Has(const std::string& key) const { return values->Has(key); }
bool SettingsStore::GetBool(const std::string& key) const { return values->GetBool(key); }
int SettingsStore::GetInt(const std::string& key) const { return values->GetInt(key); }
float SettingsStore::GetFloat(const std::string& key) const { return values->GetFloat(key); }
String SettingsStore::GetString(const std::string& key) const { return values->GetString(key); }

void SettingsStore::MarkChanged(const std::string& key)
{
    for (const std::string& k : changed)
        if (EqualsNoCase(k, key)) return;
    changed.push_back(key);
}

void SettingsStore::SetBool(const std::string& key, bool value)
{
    values->SetBool(key, value);
    MarkChanged(key);
}

void SettingsStore::SetInt(const std::string& key, int value)
{
    values->SetInt(key, value);
    MarkChanged(key);
}

void SettingsStore::SetFloat(const std::string& key, float value)
{
    values->SetFloat(key, value);
    MarkChanged(key);
}

void SettingsStore::SetString(const std::string& key, const std::string& value)
{
    values->SetString(key, value);
    MarkChanged(key);
}

bool SettingsStore::Save()
{
    if (path.empty()) return true;
    if (changed.empty() && platform::PathExists(path)) return true;
    // The file as it is now, with this store's changes on top.
    Registry file;
    file.Load(path);
    for (const std::string& key : changed) file.SetString(key, values->GetString(key));
    if (!file.Save()) return false;
    changed.clear();
    return true;
}
