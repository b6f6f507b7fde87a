// Helpers for the game-flow suites: a headless game (GameFixture) plus a
// responder that acts once per update, nested modal loops included, so that
// the modal screens of the flow (trophy awards, the name entry, questions)
// can be answered the way a player would answer them.
#pragma once

#include "GameFixture.h"
#include "base/IOBuffer.h"

#include "base/Object.h"
#include "Platform.h"

#include <functional>
#include <memory>
#include <string>

// Runs `act` at every update of the application.
class Responder final : public Object
{
public:
    std::function<void()> act;
    void Update() override
    {
        if (act) act();
    }
};

class FlowTest : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        WriteDialogFont();
    }
    void TearDown() override
    {
        if (app && responder) app->objects.Remove(responder.get());
        responder.reset();
        GameFixture::TearDown();
    }

    // From now on `act` runs at every update (replacing the previous one).
    void Respond(std::function<void()> act)
    {
        if (!responder)
        {
            responder = std::make_unique<Responder>();
            app->objects.Add(responder.get());
        }
        responder->act = std::move(act);
    }

    // Runs updates until the condition holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 5000)
    {
        for (int i = 0; i < limit && !app->IsQuitting(); i++)
        {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // A click as the window would deliver it, handled at the next update.
    void QueueClick(float x, float y)
    {
        auto at = platform::PackPoint(int(x), int(y));
        app->QueueInput(platform::MsgMouseMove, 0, at);
        app->QueueInput(platform::MsgLButtonDown, 0, at);
        app->QueueInput(platform::MsgLButtonUp, 0, at);
    }

    // Characters typed, handled at the next update ("\r" is Enter, "\b" BackSpace).
    void QueueText(const std::string& text)
    {
        for (char c : text) app->QueueInput(platform::MsgChar, uint32_t(static_cast<unsigned char>(c)), 0);
    }

    // The current player's file of that name, as a real path.
    // The running game's saved-game record, and whether a record is accepted.
    std::vector<uint8_t> Record()
    {
        IOBuffer out;
        game->WriteRecord(out);
        return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
    }

    bool Accepts(const std::vector<uint8_t>& bytes)
    {
        IOBuffer in;
        in.SetData(bytes.data(), int(bytes.size()));
        return game->ReadRecord(in);
    }

    std::string PlayerFile(const std::string& name) { return platform::ResolvePath(app->profiles.GetProfileFile(name)); }

    // The text of a file in the data folder ("Profiles/HSGloobPuzzle.cfg").
    std::string DataFile(const std::string& name) { return ReadFileText(platform::ResolvePath(DataPath(name))); }

    // The dialog font as a text description with simple widths, so that edit
    // boxes take typed names (the art is not there in these tests).
    void WriteDialogFont()
    {
        std::string chars, widths;
        for (int c = 32; c < 127; c++)
        {
            if (c == '\'' || c == '\\') continue;
            chars += std::string(chars.empty() ? "" : ", ") + "'" + char(c) + "'";
            widths += std::string(widths.empty() ? "" : ", ") + "9";
        }
        WriteFileText(data / "Fonts/bauhaus9316.txt",
                      "Define CharList (" + chars + ")\r\nDefine WidthList (" + widths + ")\r\n");
    }

    std::unique_ptr<Responder> responder;
};
