// The framework's ordered list of pointers.
//
// Each iteration site owns a cursor that stays correct while elements are
// inserted or removed during the iteration: that is what lets an object kill
// itself or spawn others from inside a manager's update.
//
// The iteration pattern every manager loop uses:
//
//     auto& cursor = list.Cursor(__FILE__, 1);
//     for (T* e = list.First(cursor); e; e = list.Next(cursor)) { ... }
#pragma once

#include "base/Random.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

struct ListCursor
{
    int index = 0;
    const char* file = nullptr;
    int number = 0;
};

template <class T> class List
{
public:
    List() = default;
    ~List() { std::free(elements); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    // When set, inserting an element that is already present does nothing.
    bool unique = false;

    int Count() const { return count; }
    int Capacity() const { return capacity; }
    bool IsEmpty() const { return count == 0; }

    // Inserts at `position` (clamped to the count); null elements are ignored.
    void Insert(T* element, int position)
    {
        if (!element) return;
        if (unique && IndexOf(element) >= 0) return;
        if (fixedCapacity)
        {
            if (count >= capacity) return;
        }
        else
        {
            Grow(count + 1);
        }
        if (position > count) position = count;
        if (position < 0) position = 0;
        std::memmove(elements + position + 1, elements + position, sizeof(T*) * size_t(count - position));
        for (auto& c : cursors)
            if (c->index > position) c->index++;
        elements[position] = element;
        count++;
    }

    void Append(T* element) { Insert(element, count); }

    int IndexOf(const T* element) const
    {
        for (int i = 0; i < count; i++)
            if (elements[i] == element) return i;
        return -1;
    }

    bool Contains(const T* element) const { return IndexOf(element) >= 0; }

    // Removes the element at `index`; out-of-range indices are ignored.
    void RemoveAt(int index)
    {
        if (index < 0 || index >= count) return;
        for (auto& c : cursors)
            if (c->index >= index && c->index > 0) c->index--;
        std::memmove(elements + index, elements + index + 1, sizeof(T*) * size_t(count - index - 1));
        count--;
        if (!fixedCapacity && count < capacity / 2) Reallocate(count > 0 ? count : 1);
    }

    void Remove(const T* element) { RemoveAt(IndexOf(element)); }

    // The element at `index`, or null outside the list.
    T* Get(int index) const { return (index >= 0 && index < count) ? elements[index] : nullptr; }
    T* operator[](int index) const { return Get(index); }

    // Frees the storage; every cursor goes back to 0.
    void Clear()
    {
        std::free(elements);
        elements = nullptr;
        count = capacity = 0;
        fixedCapacity = false;
        for (auto& c : cursors) c->index = 0;
    }

    // Exchanges the positions of two present elements.
    void Swap(T* a, T* b)
    {
        int ia = IndexOf(a), ib = IndexOf(b);
        if (ia < 0 || ib < 0) return;
        std::swap(elements[ia], elements[ib]);
    }

    void Reverse()
    {
        for (int i = 0, j = count - 1; i < j; i++, j--) std::swap(elements[i], elements[j]);
    }

    // For each index i, exchanges element i with a random one.
    void Shuffle(Random* generator = nullptr)
    {
        Random& rng = generator ? *generator : gRandom;
        for (int i = 0; i < count; i++)
        {
            int r = rng.Get(count);
            std::swap(elements[i], elements[r]);
        }
    }

    // n > 0 reserves n slots and fixes the capacity; 0 lets the list grow again.
    void SetFixedCapacity(int n)
    {
        if (n > 0)
        {
            if (n > capacity || n < count) Reallocate(n > count ? n : count);
            else Reallocate(n);
            fixedCapacity = true;
        }
        else
        {
            fixedCapacity = false;
        }
    }

    // The cursor of one iteration site (a source file and a small number), created on first use.
    ListCursor& Cursor(const char* file, int number)
    {
        for (auto& c : cursors)
            if (c->number == number && (c->file == file || std::strcmp(c->file, file) == 0)) return *c;
        cursors.push_back(std::make_unique<ListCursor>());
        cursors.back()->file = file;
        cursors.back()->number = number;
        return *cursors.back();
    }

    // Starts an iteration: the first element (null when empty), cursor at 1.
    T* First(ListCursor& cursor)
    {
        if (count == 0) return nullptr;
        cursor.index = 1;
        return elements[0];
    }

    // Next element of an iteration, or null at the end (a null element also ends it).
    T* Next(ListCursor& cursor)
    {
        if (cursor.index >= count) return nullptr;
        return elements[cursor.index++];
    }

    // Plain read-only iteration for code that does not change the list.
    T* const* begin() const { return elements; }
    T* const* end() const { return elements + count; }

private:
    void Grow(int needed)
    {
        if (capacity >= needed) return;
        Reallocate(needed + capacity / 2);
    }

    void Reallocate(int slots)
    {
        T** fresh = static_cast<T**>(std::malloc(sizeof(T*) * size_t(slots)));
        if (count > 0) std::memcpy(fresh, elements, sizeof(T*) * size_t(count));
        std::free(elements);
        elements = fresh;
        capacity = slots;
    }

    T** elements = nullptr;
    int count = 0;
    int capacity = 0;
    bool fixedCapacity = false;
    std::vector<std::unique_ptr<ListCursor>> cursors;
};
