// Runs a test's actions from inside the application's updates, so that a modal
// dialog can be driven and answered while its loop runs. Ticks count from the
// director's creation. A dialog that never ends would hang the test: the
// director quits the application after a generous limit instead, and the test
// fails on its checks.
#pragma once

#include "App.h"
#include "base/Object.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

class ModalDirector final : public Object
{
public:
    explicit ModalDirector(int quitAfterTicks = 5000) : quitAfter(quitAfterTicks) { gApp->objects.Add(this); }
    ~ModalDirector() override
    {
        if (gApp) gApp->objects.Remove(this);
    }

    // The action runs in the update `ticksFromNow` updates ahead.
    void After(int ticksFromNow, std::function<void()> action) { actions.emplace(tick + ticksFromNow, std::move(action)); }
    // The check runs in every update.
    void Always(std::function<void()> action) { every.push_back(std::move(action)); }

    void Update() override
    {
        tick++;
        for (auto& a : every) a();
        auto range = actions.equal_range(tick);
        std::vector<std::function<void()>> due;
        for (auto it = range.first; it != range.second; ++it) due.push_back(it->second);
        actions.erase(range.first, range.second);
        for (auto& a : due) a();
        if (tick > quitAfter) gApp->Quit();
    }

    int tick = 0;

private:
    int quitAfter;
    std::multimap<int, std::function<void()>> actions;
    std::vector<std::function<void()>> every;
};
