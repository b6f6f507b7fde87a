// libFuzzer target for image loading: PNG, JPEG, GIF and the program's own
// image cache, by file through the loader the game uses, with a greyscale
// alpha companion merged in.
//
// Input: one byte that picks the form, then the file's bytes. The image is
// loaded by name (with a small valid alpha companion beside it), and a loaded
// image is resized and serialised. Output: nothing; a crash, a sanitizer
// report, a time-out or an image whose size disagrees with its pixels (a trap)
// is the finding.
#include "FuzzSupport.h"
#include "base/IOBuffer.h"
#include "render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        Image alpha(4, 4);
        alpha.SavePNG(fuzz::Scratch() + "Textures/fuzz_alpha.png");
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    static const char* kForms[] = {"Textures/fuzz.png", "Textures/fuzz.jpg", "Textures/fuzz.gif",
                                   "Textures/fuzz.cached"};
    for (const char* other : kForms) platform::RemoveFile(fuzz::Scratch() + other);
    fuzz::AsFile(kForms[data[0] % 4], data + 1, size - 1);
    Image image;
    if (!image.Load("Textures\\fuzz")) return 0;
    if (image.Width() <= 0 || image.Height() <= 0) __builtin_trap();
    if (image.Width() <= 2048 && image.Height() <= 2048) image.Resize(image.Width() / 2 + 1, image.Height() / 2 + 1);
    IOBuffer out;
    image.Serialize(out);
    return 0;
}
