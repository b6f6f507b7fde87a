/*
 * Keeps the installed ResourceHost in a file-local pointer; ReportLoadFailure forwards to it, or
 * shows a message box when none is installed.
 */
#include "base/ResourceHost.h"

#include "Platform.h"

namespace
{
ResourceHost* installedHost = nullptr;
} // namespace

ResourceHost* ResourceHost::Current() { return installedHost; }

void ResourceHost::Install(ResourceHost* host) { installedHost = host; }

void ReportLoadFailure(const std::string& text, const std::string& title)
{
    if (installedHost) installedHost->ReportLoadFailure(text, title);
    else platform::MessageBox(text, title);
}
