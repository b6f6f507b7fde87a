// An ordered owning list of objects, updated and drawn once per step. Killed
// objects are removed and deleted during the update pass.
#pragma once

#include "base/List.h"
#include "base/Object.h"

class ObjectManager
{
public:
    ObjectManager() = default;
    // Frees the list only; objects that were never killed are not deleted.
    virtual ~ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    // Deletes every object, killed or not, and empties the list.
    virtual void DeleteAll();
    // Updates every live, unheld object in order, then removes and deletes killed ones.
    virtual void Update();
    // Draws every live object, held ones included.
    virtual void Draw();
    // Notify(value) on every live object.
    virtual void NotifyAll(void* value);
    // Appends unless already present.
    virtual void Add(Object* object);
    // Kill() on every object with this id.
    virtual void KillById(int id);
    // Takes the object out without deleting it.
    virtual void Remove(Object* object);

    Object* FindByTag(int tag) const;
    Object* FindById(int id) const;
    int CountByTag(int tag) const;
    int CountById(int id) const;

    int Count() const { return list.Count(); }
    Object* Get(int index) const { return list.Get(index); }
    bool Contains(const Object* object) const { return list.Contains(object); }

    // The manager of the running application's per-frame objects, or null.
    // Objects that keep themselves alive from step to step (oscillators,
    // loopers, sprites that load on demand) join and leave it.
    static ObjectManager* Current();
    static void SetCurrent(ObjectManager* manager);

protected:
    List<Object> list;
};
