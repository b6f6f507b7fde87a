#pragma once
// The shared colours of the game's art: the gloob colour tables and one UI
// palette (plum panels, gold trim, aqua buttons), all lit from the top left.

#include <array>

struct Rgb
{
    double r, g, b;
};

namespace Palette
{
// Gloob colours 0..7 (red, green, blue, orange, yellow, purple, white, teal) and 8 (rainbow):
// the body tint, the shine tint and the fat gloob's shine tint the game uses.
inline constexpr std::array<Rgb, 9> base = {{{0.65, 0, 0},
                                             {0, 0.65, 0},
                                             {0, 0, 1},
                                             {1, 0.4, 0},
                                             {1, 1, 0},
                                             {0.8, 0, 0.8},
                                             {1, 1, 1},
                                             {0.325, 0.75, 0.85},
                                             {1, 1, 0.5}}};
inline constexpr std::array<Rgb, 9> highlight = {{{1, 0.25, 0.25},
                                                  {0.25, 0.9, 0.25},
                                                  {0.35, 0.35, 1},
                                                  {1, 0.75, 0.1},
                                                  {1, 1, 0.55},
                                                  {1, 0.45, 1},
                                                  {1, 1, 1},
                                                  {0.5, 1, 1},
                                                  {1, 1, 0.5}}};
inline constexpr std::array<Rgb, 9> fatHighlight = {{{1, 0.45, 0.45},
                                                     {0.25, 0.9, 0.5},
                                                     {0.55, 0.55, 1},
                                                     {1, 0.85, 0.55},
                                                     {1, 1, 0.75},
                                                     {1, 0.6, 1},
                                                     {1, 1, 1},
                                                     {0.65, 1, 1},
                                                     {1, 1, 0.5}}};

// UI palette.
inline constexpr Rgb ink{0.16, 0.07, 0.25};        // outlines and text edges
inline constexpr Rgb plumDark{0.20, 0.11, 0.36};   // panel shadow side
inline constexpr Rgb plum{0.36, 0.22, 0.62};       // panel body
inline constexpr Rgb plumLight{0.62, 0.50, 0.92};  // panel rim light
inline constexpr Rgb gold{1.00, 0.80, 0.22};       // trim, stars
inline constexpr Rgb goldDark{0.78, 0.46, 0.06};
inline constexpr Rgb goldLight{1.00, 0.96, 0.66};
inline constexpr Rgb aqua{0.20, 0.78, 0.80};       // buttons
inline constexpr Rgb aquaDark{0.05, 0.45, 0.55};
inline constexpr Rgb aquaLight{0.66, 0.98, 0.94};
inline constexpr Rgb berry{0.95, 0.30, 0.52};      // warm accent
inline constexpr Rgb berryDark{0.62, 0.09, 0.30};
inline constexpr Rgb cream{1.00, 0.97, 0.88};
inline constexpr Rgb glassDark{0.07, 0.04, 0.16};  // recessed windows
} // namespace Palette
