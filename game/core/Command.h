// The game's controls carry what they ask of their screen or dialog as a
// command of that screen's own enum; the screen's OnCommand switches on it.
#pragma once

#include "gui/Gadget.h"

#include <initializer_list>
#include <utility>

// Gives each control its command.
template <class E> void SetCommands(std::initializer_list<std::pair<Gadget*, E>> controls)
{
    for (const auto& [control, command] : controls)
        if (control) control->command = int(command);
}

// The command the control carries, in the enum of the screen that set it.
template <class E> E CommandOf(const Gadget& control) { return E(control.command); }
