/*
 * Exercises List, which stores element pointers and walks them with cursors looked up by a file
 * and number pair. Adding or removing elements during a pass moves the cursor, so elements are
 * neither skipped nor, in these cases, repeated. It also checks the growth and shrink rule, fixed
 * capacity, unique mode and seeded shuffling. The second half covers ObjectManager. In one pass it
 * updates each object once, deletes killed ones at once and runs objects added during the pass. It
 * draws held objects but does not update them.
 */
#include "base/List.h"
#include "base/ObjectManager.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// The list stores pointers, so the values need fixed addresses that outlive every list.
int values[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Range-for over a List yields int pointers; their values are copied out for comparison.
std::vector<int> Contents(List<int>& list)
{
    std::vector<int> out;
    for (int* p : list) out.push_back(*p);
    return out;
}
} // namespace

TEST(List, RemovingDuringIterationVisitsEveryOtherElementOnce)
{
    List<int> list;
    for (int i = 0; i < 6; i++) list.Append(&values[i]);
    std::vector<int> visited;
    // A later call with the same file and number returns this same cursor.
    auto& cursor = list.Cursor(__FILE__, 1);
    for (int* e = list.First(cursor); e; e = list.Next(cursor))
    {
        visited.push_back(*e);
        if (*e == 2) list.Remove(e);  // the element being visited removes itself
    }
    // Removing the current element adjusts the cursor, so 3 still comes next and the removed 2 is
    // visited once.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 3, 4, 5}));
}

TEST(List, AppendDuringIterationIsVisitedInTheSamePass)
{
    List<int> list;
    list.Append(&values[0]);
    list.Append(&values[1]);
    std::vector<int> visited;
    auto& cursor = list.Cursor(__FILE__, 2);
    for (int* e = list.First(cursor); e; e = list.Next(cursor))
    {
        visited.push_back(*e);
        // The new element goes after the last one, so the same pass reaches it: 0, 1, then 9.
        if (*e == 0) list.Append(&values[9]);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 9}));
}

TEST(List, InsertBeforeCursorDoesNotRevisitAndRemovingNextRevisitsCurrent)
{
    List<int> list;
    for (int i = 0; i < 4; i++) list.Append(&values[i]);
    std::vector<int> visited;
    bool inserted = false, removed = false;
    auto& cursor = list.Cursor(__FILE__, 3);
    for (int* e = list.First(cursor); e; e = list.Next(cursor))
    {
        visited.push_back(*e);
        if (*e == 1 && !inserted)
        {
            list.Insert(&values[7], 0);  // before the current element: nothing is seen twice
            inserted = true;
        }
        else if (*e == 2 && !removed)
        {
            list.Remove(&values[3]);  // the next one to visit: the current one comes again
            removed = true;
        }
    }
    // 7 is never visited because it lands before the cursor. After 3 is removed, 2 is returned
    // once more and the pass then ends.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 2}));
}

TEST(List, SitesKeepTheirOwnCursors)
{
    List<int> list;
    for (int i = 0; i < 3; i++) list.Append(&values[i]);
    auto& outer = list.Cursor(__FILE__, 10);
    auto& inner = list.Cursor(__FILE__, 11);
    EXPECT_NE(&outer, &inner);
    EXPECT_EQ(&outer, &list.Cursor(__FILE__, 10));
    int pairs = 0;
    for (int* a = list.First(outer); a; a = list.Next(outer))
        for (int* b = list.First(inner); b; b = list.Next(inner)) pairs++;
    // 3 × 3 = 9: the inner cursor restarts on each outer step without moving the outer one.
    EXPECT_EQ(pairs, 9);
}

TEST(List, StorageGrowsAndShrinksByTheRules)
{
    List<int> list;
    for (int i = 0; i < 10; i++) list.Append(&values[i]);
    EXPECT_EQ(list.Capacity(), 11);  // each growth makes room for n + old / 2
    List<int> grown;
    std::vector<int> capacities;
    for (int i = 0; i < 5; i++)
    {
        grown.Append(&values[i]);
        capacities.push_back(grown.Capacity());
    }
    // Trace of n + old / 2: the 1st append gives 1 + 0 = 1, the 2nd 2 + 0 = 2, the 3rd 3 + 1 = 4,
    // the 4th fits, and the 5th gives 5 + 2 = 7.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 7}));

    while (list.Count() > 3) list.RemoveAt(0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Capacity(), 4);  // shrank to exactly the count (4) when it fell below half of 11
    // From capacity 4, the count drops to 2, which is not below half, and then to 1, which shrinks
    // the capacity to 1.
    list.RemoveAt(0);
    list.RemoveAt(0);
    list.RemoveAt(0);
    EXPECT_EQ(list.Capacity(), 1);  // never below one slot
}

TEST(List, FixedCapacityUniqueAndBounds)
{
    List<int> list;
    // With fixed capacity 2, the third Append is dropped without error.
    list.SetFixedCapacity(2);
    list.Append(&values[0]);
    list.Append(&values[1]);
    list.Append(&values[2]);
    EXPECT_EQ(Contents(list), (std::vector<int>{0, 1}));

    List<int> set;
    // In unique mode the second append of the same pointer and the null append are not stored.
    set.unique = true;
    set.Append(&values[4]);
    set.Append(&values[4]);
    set.Append(nullptr);
    EXPECT_EQ(set.Count(), 1);
    // Out-of-range Get gives null, RemoveAt out of range does nothing, and removing an absent
    // element changes nothing.
    EXPECT_EQ(set.Get(5), nullptr);
    set.RemoveAt(7);  // ignored
    set.Remove(&values[9]);
    EXPECT_EQ(set.Count(), 1);
}

TEST(List, ShuffleWithTheSameSeedGivesTheSameOrder)
{
    List<int> a, b;
    for (int i = 0; i < 10; i++)
    {
        a.Append(&values[i]);
        b.Append(&values[i]);
    }
    Random r1(77), r2(77);
    a.Shuffle(&r1);
    b.Shuffle(&r2);
    EXPECT_EQ(Contents(a), Contents(b));
    // The same seed gives the same permutation, and for seed 77 the order really changes.
    EXPECT_NE(Contents(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// ---- ObjectManager ----

namespace
{
// Counts live instances so the tests can see deletions. During Update it may kill itself, or add
// one child labelled ten times its own label.
struct Probe : Object
{
    std::vector<int>* log;
    int label;
    bool killSelf = false;
    ObjectManager* spawnInto = nullptr;
    static int alive;
    Probe(std::vector<int>* l, int n) : log(l), label(n) { alive++; }
    ~Probe() override { alive--; }
    void Update() override
    {
        log->push_back(label);
        if (killSelf) Kill();
        if (spawnInto)
        {
            spawnInto->Add(new Probe(log, label * 10));
            // Cleared so b adds its child in the first pass only, as the second log of 2, 20
            // shows.
            spawnInto = nullptr;
        }
    }
};
int Probe::alive = 0;
} // namespace

TEST(ObjectManager, KilledObjectsGoAtOnceAndNewOnesRunInTheSamePass)
{
    std::vector<int> log;
    {
        ObjectManager manager;
        auto* a = new Probe(&log, 1);
        auto* b = new Probe(&log, 2);
        auto* c = new Probe(&log, 3);
        a->killSelf = true;
        b->spawnInto = &manager;
        manager.Add(a);
        manager.Add(b);
        manager.Add(c);
        // The second Add of c is ignored, so c runs once per pass.
        manager.Add(c);  // no duplicate
        manager.Update();
        // 1 runs and is then deleted; 2 adds 20; 3 runs; 20 runs in the same pass.
        EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 20}));
        // The three left are b, c and the new 20.
        EXPECT_EQ(manager.Count(), 3);  // a deleted, spawned one added
        EXPECT_EQ(Probe::alive, 3);

        c->Hold();
        c->Kill();
        log.clear();
        manager.Update();  // held and killed: still removed and deleted
        // c, held and killed, is neither updated nor kept.
        EXPECT_EQ(log, (std::vector<int>{2, 20}));
        EXPECT_EQ(Probe::alive, 2);

        // Deletes the remaining objects, so alive reaches 0 once the scope closes.
        manager.DeleteAll();
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(ObjectManager, HeldObjectsAreDrawnButNotUpdated)
{
    struct Counter : Object
    {
        int updates = 0, draws = 0;
        void Update() override { updates++; }
        void Draw() override { draws++; }
    };
    ObjectManager manager;
    Counter c;
    c.tag = 5;
    manager.Add(&c);
    c.Hold();
    manager.Update();
    manager.Draw();
    c.Release();
    c.Release();  // never below zero
    manager.Update();
    // The held pass skipped Update; the pass after Release ran it once.
    EXPECT_EQ(c.updates, 1);
    // Draw ran while c was held.
    EXPECT_EQ(c.draws, 1);
    EXPECT_EQ(manager.FindByTag(5), &c);
    EXPECT_EQ(manager.CountByTag(5), 1);
    EXPECT_EQ(manager.FindById(c.Id()), &c);
    manager.Remove(&c);
    EXPECT_EQ(manager.Count(), 0);
}
