// The scrolling list of credits, opened from the options dialog: the people
// behind the game (as teams), and the free fonts and libraries it is built on
// with their licences. The list scrolls up a quarter pixel per update and
// loops without a seam, fading in at the bottom of its window and out at the
// top so that no line is ever cut; Done (or Enter or Escape) closes it.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"

#include <string>
#include <vector>

class App;

class CreditsDialog final : public Gadget
{
public:
    explicit CreditsDialog(App* app);
    ~CreditsDialog() override;

    // Adds the dialog to the top-level gadgets, runs it modally until Done and
    // then lets it go. Returns 1.
    int Run();

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    void OnChar(int key) override;

    // The credit table: "." starts a heading, any other first character a body
    // line (the first character is a marker and is not drawn); "{CHECK}" is
    // where the team table goes; "{END}" ends the table.
    static const std::vector<std::string>& CreditLines();
    // The team table, drawn three to a row; "{end}" ends it.
    static const std::vector<std::string>& TeamNames();
    // The height of one pass of the list, in pixels.
    float TotalHeight() const { return totalHeight; }
    // The opacity of a line whose top is at y and which is `height` tall:
    // 0 unless it lies wholly inside the list's window, rising to 1 over a
    // band at the window's top and bottom edges.
    static float EdgeOpacity(float y, float height);
    // The list's window on the screen.
    static constexpr float kWindowTop = 213, kWindowHeight = 226;
    // How far in from the window's edges a line fades.
    static constexpr float kFadeBand = 30;

    float fade = 0;
    float dim = 0;
    float offset = 0;
    bool looped = false;
    Button doneButton;

private:
    enum class Command
    {
        Done = 1,
    };
    // The list drawn once with its top at y.
    void DrawList(float top);
    int TeamRows() const;

    App* app;
    float totalHeight = 0;
};
