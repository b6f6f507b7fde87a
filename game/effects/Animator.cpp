#include "effects/Animator.h"

#include "app/GloobApp.h"

Animator::Animator(float px, float py) : x(px), y(py), app(TheApp()) { debugName = "Animator"; }
