/*
 * Stores the effect's starting position; the other fields keep their defaults.
 */
#include "effects/Animator.h"

Animator::Animator(float px, float py) : x(px), y(py) { debugName = "Animator"; }
