// A game controller arrives as keys: synthetic controller events (no device
// needed) through the translation, the stick's dead zone, the repeat of a
// held direction, and controllers plugged and pulled that do not exist.
#include "PlatformInternal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using platform::Event;

SDL_Event Button(uint8_t button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = 0;
    e.cbutton.button = button;
    return e;
}

SDL_Event Axis(uint8_t axis, int16_t value)
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 0;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event Device(uint32_t type, int32_t which)
{
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}

// The messages as text, "down 38" / "up 38" / "char 13", a repeat marked "+".
std::string Describe(const std::deque<Event>& events)
{
    std::string s;
    for (const Event& e : events)
    {
        if (!s.empty()) s += ", ";
        if (e.message == platform::MsgKeyDown) s += (e.lParam & (1u << 30)) ? "repeat " : "down ";
        else if (e.message == platform::MsgKeyUp) s += "up ";
        else if (e.message == platform::MsgChar) s += "char ";
        else s += "message " + std::to_string(e.message) + " ";
        s += std::to_string(e.wParam);
    }
    return s;
}

std::string Translate(const SDL_Event& e)
{
    std::deque<Event> out;
    platform::internal::TranslateGamepad(e, out);
    return Describe(out);
}
} // namespace

TEST(Gamepad, ButtonsArriveAsTheKeysTheGameKnows)
{
    struct Case
    {
        const char* name;
        uint8_t button;
        const char* pressed;
        const char* released;
    };
    const Case cases[] = {
        {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, "down 38", "up 38"},
        {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down 40", "up 40"},
        {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, "down 37", "up 37"},
        {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "down 39", "up 39"},
        // A presses like Enter and B/Start back out like Escape: both also type their character.
        {"A", SDL_CONTROLLER_BUTTON_A, "down 13, char 13", "up 13"},
        {"B", SDL_CONTROLLER_BUTTON_B, "down 27, char 27", "up 27"},
        {"Start", SDL_CONTROLLER_BUTTON_START, "down 27, char 27", "up 27"},
        {"X (not used)", SDL_CONTROLLER_BUTTON_X, "", ""},
        {"a button number past the known ones", 200, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Translate(Button(c.button, true)), c.pressed);
        EXPECT_EQ(Translate(Button(c.button, false)), c.released);
    }
}

TEST(Gamepad, StickPressesPastItsThresholdAndLetsGoBelowALowerOne)
{
    struct Step
    {
        uint8_t axis;
        int16_t value;
        const char* expected;
    };
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 5000, ""},                  // resting near the centre
        {SDL_CONTROLLER_AXIS_LEFTX, 21000, "down 39"},           // right
        {SDL_CONTROLLER_AXIS_LEFTX, 15000, ""},                  // between the thresholds: still held
        {SDL_CONTROLLER_AXIS_LEFTX, 30000, ""},                  // further: no second press
        {SDL_CONTROLLER_AXIS_LEFTX, 11000, "up 39"},             // let go
        {SDL_CONTROLLER_AXIS_LEFTX, -25000, "down 37"},          // left
        {SDL_CONTROLLER_AXIS_LEFTX, 25000, "up 37, down 39"},    // flicked across
        {SDL_CONTROLLER_AXIS_LEFTX, 0, "up 39"},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "down 38"},          // up (the extreme value)
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, "up 38, down 40"},
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, ""},                 // the other stick is not used
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, ""},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, "up 40"},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "axis " << int(s.axis) << " at " << s.value);
        EXPECT_EQ(Translate(Axis(s.axis, s.value)), s.expected);
    }
}

TEST(Gamepad, AHeldDirectionRepeatsUntilItIsLetGo)
{
    const SDL_Event tick = platform::internal::GamepadRepeatEvent();
    EXPECT_EQ(Translate(tick), "") << "nothing held: nothing repeats";

    EXPECT_EQ(Translate(Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)), "down 40");
    EXPECT_EQ(Translate(tick), "repeat 40");
    EXPECT_EQ(Translate(tick), "repeat 40");
    // The last direction pressed is the one that repeats.
    EXPECT_EQ(Translate(Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000)), "down 37");
    EXPECT_EQ(Translate(tick), "repeat 37");
    EXPECT_EQ(Translate(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0)), "up 37");
    EXPECT_EQ(Translate(tick), "") << "a repeat arriving after the release is dropped";
    EXPECT_EQ(Translate(Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false)), "up 40");

    // A and B never repeat: a held A must not press a button over and over.
    EXPECT_EQ(Translate(Button(SDL_CONTROLLER_BUTTON_A, true)), "down 13, char 13");
    EXPECT_EQ(Translate(tick), "");
    EXPECT_EQ(Translate(Button(SDL_CONTROLLER_BUTTON_A, false)), "up 13");

    // A controller pulled out with a direction held stops the repeat.
    EXPECT_EQ(Translate(Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true)), "down 38");
    EXPECT_EQ(Translate(Device(SDL_CONTROLLERDEVICEREMOVED, 4321)), "");
    EXPECT_EQ(Translate(tick), "");
}

TEST(Gamepad, ControllersThatDoNotExistArePluggedAndPulledSafely)
{
    // Device indexes and instance ids no controller has: nothing opens,
    // nothing crashes, no key arrives; buttons still translate afterwards.
    for (int32_t which : {99, -1, 0, 1 << 20})
    {
        SCOPED_TRACE(which);
        EXPECT_EQ(Translate(Device(SDL_CONTROLLERDEVICEADDED, which)), "");
        EXPECT_EQ(Translate(Device(SDL_CONTROLLERDEVICEREMOVED, which)), "");
    }
    EXPECT_EQ(Translate(Button(SDL_CONTROLLER_BUTTON_B, true)), "down 27, char 27");
    EXPECT_EQ(Translate(Button(SDL_CONTROLLER_BUTTON_B, false)), "up 27");
}
