/*
 * Walks every top-level Properties element and reparses its content as a list of child tags. Each
 * child whose first attribute is "id" is matched by that attribute's value, without regard to
 * case, and applied. The count includes a known property even when gApp is null and nothing is
 * set.
 */
#include "PartnerProperties.h"

#include "App.h"
#include "render/Graphics.h"
#include "base/ParseXML.h"
#include "base/Registry.h"

int PartnerProperties::Load(const std::string& path)
{
    int applied = 0;
    ParseXML file;
    file.Open(path);
    for (ParseXMLTag outer = file.NextTag(); outer.IsValid(); outer = file.NextTag())
    {
        if (!outer.name.EqualsNoCase("Properties")) continue;
        ParseXML inner;
        inner.SetText(outer.content);
        for (ParseXMLTag item = inner.NextTag(); item.IsValid(); item = inner.NextTag())
        {
            // Only the first attribute is examined, so an "id" in any other position skips the
            // child.
            if (item.AttributeCount() < 1) continue;
            ParseXMLTag id = item.GetAttribute(0);
            if (!id.name.EqualsNoCase("id")) continue;
            const String& value = item.content;
            if (id.content.EqualsNoCase("DefaultWindowed"))
            {
                // A true DefaultWindowed asks for a windowed mode, hence the negation.
                gGraphics.SetDefaultMode(800, 600, 16, !Registry::ParseBool(value));
            }
            else if (id.content.EqualsNoCase("DontUpdate"))
            {
                if (gApp) gApp->updateCheckAllowed = !Registry::ParseBool(value);
            }
            else if (id.content.EqualsNoCase("Title"))
            {
                if (gApp) gApp->SetTitle(value);
            }
            else if (id.content.EqualsNoCase("PartnerName"))
            {
                if (gApp) gApp->SetCompany(value);
            }
            else
            {
                // Unknown ids are skipped before the count.
                continue;
            }
            applied++;
        }
    }
    return applied;
}
