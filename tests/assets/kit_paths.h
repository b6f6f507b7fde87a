#pragma once

// Helpers shared by the asset-kit tests: the program folder the kit was generated
// into, and resource lookups that ignore letter case the way the game's file layer does.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kit
{
inline std::filesystem::path ProgramDir()
{
    return GLOOB_KIT_DIR;
}

inline std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every existing path below the program folder whose letters match a resource
// name ("Sounds\Pop" plus an extension) without regard to case.
inline std::vector<std::filesystem::path> FindAll(const std::string& resource, const std::string& extension)
{
    std::vector<std::string> parts;
    std::stringstream in(resource + extension);
    std::string part;
    while (std::getline(in, part, '\\'))
        parts.push_back(Lower(part));
    std::vector<std::filesystem::path> current = {ProgramDir()};
    for (const std::string& wanted : parts)
    {
        std::vector<std::filesystem::path> next;
        for (const auto& dir : current)
        {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(dir, error))
                if (Lower(entry.path().filename().string()) == wanted) next.push_back(entry.path());
        }
        current = next;
    }
    return current;
}

// The one file for a resource, or nothing when it is missing or ambiguous.
inline std::optional<std::filesystem::path> Find(const std::string& resource, const std::string& extension)
{
    const std::vector<std::filesystem::path> found = FindAll(resource, extension);
    if (found.size() != 1) return std::nullopt;
    return found.front();
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace kit
