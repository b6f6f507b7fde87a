// Every general effect class, for code that creates several kinds. The
// board's and the game screens' own effects live in their rooms.
#pragma once

#include "effects/Animator_BombShockwave.h"
#include "effects/Animator_Fuzz.h"
#include "effects/Animator_Light.h"
#include "effects/Animator_ScorePop.h"
#include "effects/Animator_ScoreUp.h"
#include "effects/Animator_Shockwave.h"
#include "effects/Animator_SleepyZ.h"
#include "effects/Animator_SpriteFader.h"
#include "effects/Animator_SpriteShrinker.h"
#include "effects/Animator_SpriteStrip.h"
#include "effects/Animator_Star.h"
#include "effects/Animator_StarSpeeder.h"
#include "effects/Animator_Starbubble.h"
#include "effects/Animator_Starburst.h"
#include "effects/Animator_Warning.h"
