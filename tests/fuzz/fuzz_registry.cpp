// libFuzzer target for the settings store.
//
// Input: the bytes of a settings file. It is loaded, every kind of value is
// read from keys the game uses and from keys taken out of the file itself, a
// value is changed and the store is written back and read again. Output:
// nothing; a crash, a sanitizer report, a time-out or an over-long run is the
// finding. The file is checked too: what was written back must read back to
// the same entries.
#include "FuzzSupport.h"
#include "base/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz::AsFile("Profiles/CONFIG.CFG", data, size);
    Registry r;
    r.Load(path);
    const char* keys[] = {"DX::ScreenWidth", "Audio::SoundVolume", "CurrentProfile", "FirstGame", "T3"};
    for (const char* key : keys)
    {
        (void)r.GetInt(key);
        (void)r.GetFloat(key);
        (void)r.GetBool(key);
        (void)r.GetString(key);
        uint8_t bytes[16];
        r.GetBytes(key, bytes, 16);
    }
    size_t n = r.Entries().size();
    for (size_t i = 0; i < n && i < 64; i++)
    {
        std::string key = r.Entries()[i].key;
        (void)r.GetDouble(key);
        (void)r.GetByte(key);
    }
    r.SetInt("FuzzedCount", int(size));
    if (!r.Save()) return 0;
    std::vector<Registry::Entry> before = r.Entries();
    r.readOnly = true;
    r.Load(path);
    if (r.Entries().size() != before.size()) __builtin_trap();
    for (size_t i = 0; i < before.size(); i++)
        if (r.Entries()[i].key != before[i].key || r.Entries()[i].value != before[i].value) __builtin_trap();
    return 0;
}
