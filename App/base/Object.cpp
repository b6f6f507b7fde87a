#include "base/Object.h"

#include "App.h"

namespace
{
// Objects made while no application exists (tools, tests) still get unique ids.
int orphanIdCounter = 0;
} // namespace

Object::Object() { id = gApp ? gApp->NextObjectId() : orphanIdCounter++; }
