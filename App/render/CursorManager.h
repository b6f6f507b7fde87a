// The game's own mouse cursors: five frames side by side in one picture
// ("Textures\customcursors", else a built-in picture), one per standard cursor
// kind (0 arrow, 1 wait, 2 hand, 3 I-beam, 4 grab). Each frame becomes a
// system colour cursor, so the window system draws it at the pointer's own
// rate however few frames the game draws; no drawing thread is needed.
//
// The hot spot is the frame's centre, 3 pixels up: the picture's centre sits
// 3 pixels below the pointer's position.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Image;

namespace Sys
{
class CursorManager
{
public:
    static constexpr int kFrames = 5;

    CursorManager() = default;
    virtual ~CursorManager();
    CursorManager(const CursorManager&) = delete;
    CursorManager& operator=(const CursorManager&) = delete;

    // Loads the art ("Textures\customcursors" when one of its files exists, else
    // the built-in picture) and makes the five cursors.
    void Start();
    // New art from an image name; the built-in picture when it cannot be read.
    void SetImage(const std::string& name);
    // Uses the pixels of a picture holding five frames side by side.
    void SetPicture(const Image& picture);
    // The frame shown for the application's current cursor kind (0..4).
    void SetFrame(int index);
    int Frame() const { return frame; }
    // Shows the current frame as the system cursor. False when it cannot.
    bool Show();
    // Frees the cursors.
    virtual void Shutdown();

    // Frame size and hot spot of the current art.
    int FrameWidth() const { return frameWidth; }
    int FrameHeight() const { return frameHeight; }
    int HotX() const { return frameWidth / 2; }
    int HotY() const { return frameHeight / 2 - 3; }
    // The pixels of one frame (0xAARRGGBB), as handed to the system.
    const std::vector<uint32_t>& FramePixels(int index) const { return pixels[size_t(index)]; }
    bool IsReady() const { return ready; }

    // The built-in picture: 320 x 64, one byte per pixel, 0 opaque black,
    // 1 opaque white, 2 transparent.
    static std::vector<uint8_t> BuiltInPicture();

private:
    void Build(const uint32_t* argb, int width, int height);

    std::vector<uint32_t> pixels[kFrames];
    int handles[kFrames] = {};
    int frameWidth = 0, frameHeight = 0;
    int frame = 0;
    bool ready = false;
};
} // namespace Sys
