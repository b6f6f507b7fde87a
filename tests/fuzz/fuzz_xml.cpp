// libFuzzer target for the XML reader and the partner properties.
//
// Input: the bytes of an XML text. Every tag, its attributes and its content
// are walked (content parsed again as nested XML, as the device defaults do),
// then the same bytes are read as "properties\partner.xml" and as
// "data\devices.xml" and applied.
// Output: nothing; a crash, a sanitizer report or a time-out is the finding.
#include "App.h"
#include "FuzzSupport.h"
#include "render/Graphics.h"
#include "base/ParseXML.h"
#include "PartnerProperties.h"

namespace
{
void Walk(const std::string& text, int depth)
{
    ParseXML xml;
    xml.SetText(text);
    for (int n = 0; n < 10000; n++)
    {
        ParseXMLTag tag = xml.NextTag();
        if (!tag.IsValid()) break;
        for (int i = 0; i < tag.AttributeCount() && i < 64; i++) (void)tag.GetAttribute(i).content.size();
        if (depth < 3) Walk(tag.content, depth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<App> app = [] {
        fuzz::Scratch();
        return std::make_unique<App>();
    }();
    Walk(std::string(reinterpret_cast<const char*>(data), size), 0);
    fuzz::AsFile("properties/partner.xml", data, size);
    PartnerProperties::Load();
    // The same bytes as the device defaults, for the headless device's own card.
    fuzz::AsFile("data/devices.xml", data, size);
    gGraphics.ReadDeviceDefaults("Headless Software Frame");
    return 0;
}
