// The base of the small modal dialogs that ask one thing and close with an
// answer (yes or no, OK, continue, difficulty): the answer buttons, the modal
// run, the keys that answer, and the dim, slide-in and fade-out they share.
// Each dialog keeps its own look (Draw) and says which button and which key
// gives which answer.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"

#include <vector>

class App;

class ModalDialog : public Gadget
{
public:
    ~ModalDialog() override;

    // Dims, slides in and fades out; killed once faded out.
    void Update() override;
    void OnCommand(Gadget& sender) override;
    // The answering keys act on their typed character, the last event of a key
    // press, so the character never reaches the gadget that gets the focus back.
    void OnChar(int key) override;

    // The answer of a question the player backed out of (Escape, a
    // controller's B): nothing chosen, back to where the question came from.
    static constexpr int kBackedOut = -1;

    float fade = 1;
    float dim = 0;
    // How far below its place the content is drawn, shrinking as it slides in
    // (0: in place from the start).
    float offset = 0;
    bool closing = false;

protected:
    ModalDialog(App* app, const char* name);

    // A round button that answers `answer`, its hit circle centred at (x, y)
    // below the slide. The button becomes a child of the dialog.
    void AddAnswer(Button& button, int answer, float x, float y, float radius);
    // A key (its typed character) that answers `answer` with the click's sound;
    // a key given again answers the later answer.
    void AddKeyAnswer(int key, int answer);
    // Adds the dialog to the top-level gadgets, takes the keys and waits for
    // an answer; then starts the fade-out. Returns what DoModal returned.
    int RunModal();
    // Starts the fade-out: the dialog lets clicks through to the screen behind,
    // its buttons stop and the keyboard focus goes back where it was.
    void Close();
    // The answer given (by a button or a key): ends the modal run.
    virtual void Answer(int answer) { EndModal(answer); }
    // Whether keys answer now: while the modal run waits.
    virtual bool TakesKeys() { return InModalLoop(); }
    // One update of dim, slide and fade; true once the fade-out has ended.
    bool StepFade();
    // Takes the answer buttons back from the children. Each dialog calls it in
    // its destructor, while its buttons still exist (they are its members and
    // are gone by the time this base's destructor runs).
    void ReleaseAnswers();

    App* app;
    Gadget* previousFocus = nullptr;

private:
    struct AnswerButton
    {
        Button* button;
        int answer;
        float x, y, radius;
    };
    struct KeyAnswer
    {
        int key;
        int answer;
    };
    void PlaceButtons();
    std::vector<AnswerButton> buttons;
    std::vector<KeyAnswer> keys;
};
