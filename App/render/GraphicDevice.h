// Base of every object that holds device data which must be rebuilt after the
// drawing device was recreated (a new GL context, a new mode).
#pragma once

class GraphicDevice
{
public:
    GraphicDevice() = default;
    // Leaves the recovery list when registered.
    virtual ~GraphicDevice();
    GraphicDevice(const GraphicDevice&) = delete;
    GraphicDevice& operator=(const GraphicDevice&) = delete;

    // Called on every registered object when the device shuts down.
    virtual void Release() {}
    // Called on every registered object after the device was rebuilt.
    virtual void Recover() {}

    // Joins the device's recovery list (once).
    void RecoverMe();
    bool IsRegistered() const { return registered; }

private:
    friend class Graphics;
    bool registered = false;
};
