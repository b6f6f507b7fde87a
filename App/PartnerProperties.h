// The partner properties, "properties\partner.xml": top-level "Properties"
// elements whose children carry an "id" attribute naming a property and the
// value as content. They set the default display mode, the update check, the
// window title and the company name (which names the player-data folder).
#pragma once

#include <string>

class PartnerProperties final
{
public:
    // Reads the file and applies every known property to gApp and gGraphics.
    // A missing file changes nothing. Returns the number of properties applied.
    static int Load(const std::string& path = "properties\\partner.xml");
};
