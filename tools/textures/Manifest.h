#pragma once
// The table of every texture the game loads (assets/textures/manifest.txt):
// resource name, frame count, size, the generator that paints it and flags.

#include <string>
#include <vector>

struct ManifestEntry
{
    std::string name;  // resource name with backslashes, e.g. "Textures\\Backdrops\\bkg1"
    std::string path;  // file path below the program folder, e.g. "Textures/Backdrops/bkg1.png"
    std::string kit;   // generator that paints it
    int frames = 1;
    int width = 0;
    int height = 0;
    bool tinted = false;   // white and greys only: the game multiplies it by a colour
    bool cpu = false;      // the game reads its pixels
    bool optional = false; // the game runs without it

    int FrameWidth() const { return width / frames; }
};

class Manifest final
{
public:
    // Reads the table; on failure returns false and describes the first bad line in error.
    bool Load(const std::string& file, std::string& error);
    // The entry whose name matches without regard to case, or null.
    const ManifestEntry* Find(const std::string& name) const;
    // Every entry in file order.
    const std::vector<ManifestEntry>& Entries() const { return entries; }

private:
    std::vector<ManifestEntry> entries;
};
