#pragma once
// Shared helpers of the texture tests: the manifest table, an index of the
// files in the program folder and a plain PNG decoder.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace texture_test
{
struct Entry
{
    std::string name; // resource name, backslashes
    int frames = 1;
    int width = 0;
    int height = 0;
    std::string kit;
    bool tinted = false;
    bool optional = false;
};

// Every manifest line; an empty list when the file cannot be read.
const std::vector<Entry>& Manifest();
// The entry whose name matches without regard to case, or null.
const Entry* Find(const std::string& name);

// Lower-case path (slashes, no extension) -> real relative paths of the image
// files below the program folder's texture tree; a language's pictures
// ("textures/de/menu") are left out (see LanguageImageFiles).
const std::map<std::string, std::vector<std::string>>& ImageFiles();
// The pictures painted for a language, by the lower-case path of the English
// picture they stand for ("textures/menu") -> real relative paths.
const std::map<std::string, std::vector<std::string>>& LanguageImageFiles();
// Every file and folder below the program folder's texture tree, relative.
const std::vector<std::string>& TreeEntries();
std::string ProgramDir();
std::string Lower(std::string s);
// The manifest name as a lower-case relative path without extension.
std::string Key(const std::string& name);

struct Image
{
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0;
    bool hasTime = false;     // a tIME chunk (would make builds differ)
    std::vector<uint8_t> rgba; // straight alpha, 8 bits per channel
    bool ok = false;

    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
// Decodes a PNG file; ok is false when it cannot be read.
Image LoadPng(const std::string& path);
// Decodes the texture of a manifest name (the .png file found case-insensitively).
Image LoadTexture(const std::string& name);
} // namespace texture_test
