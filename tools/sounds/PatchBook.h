#pragma once

#include <map>
#include <string>
#include <vector>

// One layer of a patch: a kind ("tone", "noise", "voice", "pluck", "notes", "scatter")
// and its key=value parameters, with the file position for error messages.
struct VoiceSpec
{
    std::string kind;
    std::map<std::string, std::string> params;
    std::string where;
};

// A named block of layers ("sound NAME ..." or "instrument NAME ...") with header options.
struct Patch
{
    std::string header; // "sound" or "instrument"
    std::string name;
    std::map<std::string, std::string> options;
    std::vector<VoiceSpec> voices;
    std::string where;
};

// Reads patch text files: '#' comments, "sound NAME key=value..." or
// "instrument NAME key=value..." opening a block, one layer per line
// ("KIND key=value..."), and "end" closing the block.
class PatchBook final
{
  public:
    // Appends the patches of one file. Throws std::runtime_error with file:line on a syntax error.
    void LoadFile(const std::string& path);

    // Appends the patches of a text; origin names it in error messages.
    void LoadText(const std::string& text, const std::string& origin);

    // Every patch read so far, in file order.
    const std::vector<Patch>& Patches() const { return patches_; }

  private:
    std::vector<Patch> patches_;
};
