// What loading resources needs from the application around it: where a file
// that failed to load is reported, and whether decoded resources may be kept
// in the cache folder. The application installs itself while it runs; without
// one, failures go straight to a message box and nothing is cached.
#pragma once

#include <string>

class ResourceHost
{
public:
    virtual ~ResourceHost() = default;

    // A resource that could not be loaded. Safe to call from the loader thread.
    virtual void ReportLoadFailure(const std::string& text, const std::string& title) = 0;
    // Whether decoded resources are written to (and read from) the cache folder.
    virtual bool UsesCacheDirectory() const = 0;

    static ResourceHost* Current();
    static void Install(ResourceHost* host);
};

// Reports through the installed host, else shows the message at once.
void ReportLoadFailure(const std::string& text, const std::string& title);
