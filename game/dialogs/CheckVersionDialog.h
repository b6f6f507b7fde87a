// The update check: a full-screen dialog that asks the update service whether
// a newer Gloob exists. While it waits a bar of arrows runs across a yellow
// strip and the button cancels; then it tells the outcome, and when an update
// exists it offers a link that opens the download page and ends the game.
#pragma once

#include "gui/Button.h"
#include "gui/Gadget.h"
#include "gui/Hyperlink.h"
#include "base/String.h"
#include "net/VersionChecker.h"

class App;

class CheckVersionDialog final : public Gadget
{
public:
    // Starts the check against the configured update host.
    explicit CheckVersionDialog(App* app);
    // The same against another host (tests).
    CheckVersionDialog(App* app, const std::string& host);
    ~CheckVersionDialog() override;

    void Update() override;
    void Draw() override;
    void OnCommand(Gadget& sender) override;
    // Escape (and a controller's B) presses the button: Cancel while the check
    // runs, OK afterwards.
    Gadget* CancelGadget() override { return &button; }

    // True until the outcome has been shown.
    bool IsWaiting() const { return waiting; }
    const std::string& Text() const { return text; }
    const Brightmoss::VersionChecker& Checker() const { return checker; }

    // Opacity of the dark layer; rises to 0.76 (the question after loading
    // starts it there, so the screen is dark at once).
    float overlayAlpha = 0;
    // Offset of the running arrows, 0 to 79.
    float spinnerPhase = 0;
    Button button;
    Hyperlink link;

private:
    enum class Command
    {
        Close = 1,     // the button: OK, or Cancel while the check runs
        Download,  // the link to a new version
    };
    void SetText(const std::string& message);

    App* app;
    bool waiting = true;
    bool keysTaken = false;
    Gadget* previousFocus = nullptr;
    std::string text;
    Brightmoss::VersionChecker checker;
};
