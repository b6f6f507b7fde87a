// Invariants stated in the code. GLOOB_CHECK(condition) stops the program
// with the condition, file and line when the condition is false, in builds
// made with checks on (the sanitizer build and the fuzzers); a player's build
// compiles it away, so a check never costs a player anything and must never
// have side effects.
//
// A check is for what cannot happen unless the code itself is wrong. What can
// happen (a damaged file, a missing picture, bad input) is handled, not checked.
#pragma once

#if defined(GLOOB_CHECKS)
namespace check
{
[[noreturn]] void Failed(const char* condition, const char* file, int line);
}
#define GLOOB_CHECK(condition) ((condition) ? static_cast<void>(0) : ::check::Failed(#condition, __FILE__, __LINE__))
#else
#define GLOOB_CHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
