#include "base/Object.h"

namespace
{
// Objects made while no application exists (tools, tests) still get unique ids.
int orphanIdCounter = 0;
int* idCounter = nullptr;
} // namespace

Object::Object() { id = idCounter ? (*idCounter)++ : orphanIdCounter++; }

void Object::UseIdCounter(int* counter) { idCounter = counter; }
