/*
 * Owns a List of objects and drives it. Update, Draw, NotifyAll and KillById each walk the list
 * with their own cursor, so objects may add or remove others during a pass. A process-wide pointer
 * names the current manager.
 */
#include "base/ObjectManager.h"

namespace
{
ObjectManager* currentManager = nullptr;
} // namespace

ObjectManager* ObjectManager::Current() { return currentManager; }
void ObjectManager::SetCurrent(ObjectManager* manager) { currentManager = manager; }

void ObjectManager::DeleteAll()
{
    // Take the objects out first: a destructor may reach back into this manager.
    std::vector<Object*> doomed(list.begin(), list.end());
    list.Clear();
    for (Object* o : doomed) delete o;
}

void ObjectManager::Update()
{
    auto& cursor = list.Cursor(__FILE__, 1);
    for (Object* o = list.First(cursor); o; o = list.Next(cursor))
    {
        // An object killed earlier in this pass is skipped but still deleted on its turn; one that
        // kills itself in Update is deleted right after.
        if (o->HoldCount() == 0 && !o->IsKilled()) o->Update();
        if (o->IsKilled())
        {
            while (list.Contains(o)) list.Remove(o);
            delete o;
        }
    }
}

void ObjectManager::Draw()
{
    auto& cursor = list.Cursor(__FILE__, 2);
    for (Object* o = list.First(cursor); o; o = list.Next(cursor))
        if (!o->IsKilled()) o->Draw();
}

void ObjectManager::NotifyAll(void* value)
{
    auto& cursor = list.Cursor(__FILE__, 3);
    for (Object* o = list.First(cursor); o; o = list.Next(cursor))
        if (!o->IsKilled()) o->Notify(value);
}

void ObjectManager::Add(Object* object)
{
    if (!list.Contains(object)) list.Append(object);
}

void ObjectManager::KillById(int id)
{
    auto& cursor = list.Cursor(__FILE__, 4);
    // Killed objects are only marked here; deletion waits for the next Update.
    for (Object* o = list.First(cursor); o; o = list.Next(cursor))
        if (o->Id() == id) o->Kill();
}

void ObjectManager::Remove(Object* object) { list.Remove(object); }

Object* ObjectManager::FindByTag(int tag) const
{
    for (Object* o : list)
        if (o->tag == tag) return o;
    return nullptr;
}

Object* ObjectManager::FindById(int id) const
{
    for (Object* o : list)
        if (o->Id() == id) return o;
    return nullptr;
}

int ObjectManager::CountByTag(int tag) const
{
    int n = 0;
    for (Object* o : list) n += o->tag == tag;
    return n;
}

int ObjectManager::CountById(int id) const
{
    int n = 0;
    for (Object* o : list) n += o->Id() == id;
    return n;
}
