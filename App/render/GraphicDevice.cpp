/*
 * Joins the Graphics recovery list at most once and leaves it when destroyed.
 */
#include "render/GraphicDevice.h"

#include "render/Graphics.h"

GraphicDevice::~GraphicDevice()
{
    if (registered) Graphics::Unregister(this);
}

void GraphicDevice::RecoverMe()
{
    if (registered) return;
    Graphics::Register(this);
}
