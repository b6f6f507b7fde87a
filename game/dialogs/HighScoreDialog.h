// The name entry for a score that enters a high-score list: the dialog box
// spins in, the player's name is proposed in the edit box, and OK (or Enter,
// or Escape) enters the name and the score into the list, which is saved at once.
// Run() shows it modally; it then fades out and removes itself.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"
#include "base/String.h"

#include <memory>

class EditBox;
class App;
class HighScoreList;

class HighScoreDialog final : public Gadget
{
public:
    // `list` may be null (nothing is entered then).
    HighScoreDialog(App* app, int score, HighScoreList* list);
    ~HighScoreDialog() override;

    // Adds the dialog to the top-level gadgets and waits for OK or Enter.
    // Returns 1 when the name entered the list, 0 otherwise.
    int Run();

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    void OnChar(int key) override;

    // The name entered for what the box holds: the text without surrounding
    // blanks; only blanks stand for the player's name; an empty box enters nothing.
    static String NameToEnter(const std::string& typed, const std::string& playerName);
    // The box has spun in and takes the name.
    bool IsOpen() const { return scale >= 1; }
    const std::string& Message() const { return message; }

    static constexpr float kOkX = 400, kOkY = 404, kOkRadius = 35;

    float scale = 0;
    float angle = 0;
    float fade = 1;
    bool closing = false;
    Button okButton;
    std::unique_ptr<EditBox> nameBox;

private:
    enum class Command
    {
        Accept = 1,
    };
    void Accept();

    App* app;
    int score;
    HighScoreList* list;
    String playerName;
    std::string message;
    Gadget* previousFocus = nullptr;
};
