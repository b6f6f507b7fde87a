#include "core/Screens.h"

namespace
{
// Answers while no screen flow is bound (tools and tests that run pieces of
// the game without the application): nothing runs, requests are ignored.
class NoScreens final : public Screens
{
public:
    void StartTransition(ScreenOperation) override {}
    bool InTransition() const override { return false; }
    GameInterface* Game() const override { return nullptr; }
    void ForgetGame(const GameInterface*) override {}
    Gadget* Dialog() const override { return nullptr; }
    void SetDialog(Gadget*) override {}
    void OpenHelp() override {}
    HighScoreList* ActiveList() const override { return nullptr; }
};

NoScreens noScreens;
Screens* bound = nullptr;
} // namespace

Screens& TheScreens() { return bound ? *bound : noScreens; }

void BindScreens(Screens* screens) { bound = screens; }
