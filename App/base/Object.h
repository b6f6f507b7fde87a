// Base of everything that lives from update to update.
#pragma once

class Object
{
public:
    // Takes the next id from the counter in use (see UseIdCounter).
    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // One fixed-rate step.
    virtual void Update() {}
    // One drawn frame; never changes game state.
    virtual void Draw() {}
    // Two hooks that the framework itself never calls.
    virtual void Hook1() {}
    virtual void Hook2() {}
    // A notification carrying one pointer-sized value, as a rule the sender.
    virtual void Notify(void* sender) {}
    // Marks the object for removal by its manager.
    virtual void Kill() { killed = true; }
    // While held (count > 0) the object is drawn but not updated.
    virtual void Hold() { holdCount++; }
    virtual void Release()
    {
        if (holdCount > 0) holdCount--;
    }

    bool IsKilled() const { return killed; }
    int HoldCount() const { return holdCount; }
    int Id() const { return id; }

    // Ids come from this counter from now on; null goes back to the shared one
    // used while no application runs. An application installs its own for its
    // lifetime, so each run numbers its objects from 0.
    static void UseIdCounter(int* counter);

    int tag = 0;
    const char* debugName = "null object";

protected:
    bool killed = false;
    int holdCount = 0;
    int id = 0;
};
