// The manager of a gadget tree level: updates, draws and hit-tests its gadgets,
// tracks the hovered one, and retires killed gadgets through a graveyard so
// that pointers to them stay valid until the next update.
#pragma once

#include "gui/Gadget.h"
#include "base/ObjectManager.h"

class GadgetManager : public ObjectManager
{
public:
    GadgetManager() = default;
    // Deletes the killed gadgets still held, then frees the lists.
    ~GadgetManager() override;

    void DeleteAll() override;
    // Empties the graveyard, then updates every live gadget and retires the killed ones.
    void Update() override;
    // Draws every live gadget with its clip, translation and colour scope.
    void Draw() override;
    // Appends unless present; a gadget added under a held button cancels the press.
    void Add(Object* gadget) override;
    // Takes the gadget out; removing the hovered gadget under a held button cancels the press.
    void Remove(Object* gadget) override;
    // Ends exclusive mode and deletes every killed gadget, listed or buried.
    virtual void DeleteKilled();
    // Takes a killed gadget out of play: leave, disable, unhover, and the same for its children.
    virtual void Retire(Gadget* gadget);

    // The topmost live, not click-through gadget under the point, or null.
    Gadget* HitTest(float x, float y);
    // Recomputes the hovered gadget, sending leave and enter; returns it.
    Gadget* UpdateHover(float x, float y);
    // Only `gadget` is updated, drawn and hit while exclusive; null ends it.
    void SetExclusive(Gadget* gadget);
    bool IsExclusive() const { return exclusive; }

    Gadget* GetGadget(int index) const { return static_cast<Gadget*>(list.Get(index)); }

    Gadget* hoverGadget = nullptr;

private:
    List<Object> parked;
    List<Object> graveyard;
    bool exclusive = false;
    Gadget* exclusiveGadget = nullptr;
};
