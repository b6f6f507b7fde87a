// libFuzzer target for bitmap font descriptions, binary and text.
//
// Input: one byte that picks the form, then the description's bytes. The font
// is loaded on the headless drawing device with a small valid page image
// beside it, and text is measured and drawn with it. Output: nothing; a
// crash, a sanitizer report or a time-out is the finding.
#include "App.h"
#include "render/Font.h"
#include "FuzzSupport.h"
#include "render/Graphics.h"
#include "render/Image.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<App> app = [] {
        const std::string& root = fuzz::Scratch();
        Image page(64, 64);
        page.SavePNG(root + "Fonts/fuzz/data0.png");
        page.SavePNG(root + "Fonts/page.png");
        auto made = std::make_unique<App>();
        made->Startup();
        return made;
    }();
    if (size < 1) return 0;
    bool binary = data[0] & 1;
    platform::RemoveFile(fuzz::Scratch() + "Fonts/fuzz/font.description");
    platform::RemoveFile(fuzz::Scratch() + "Fonts/fuzz.txt");
    fuzz::AsFile(binary ? "Fonts/fuzz/font.description" : "Fonts/fuzz.txt", data + 1, size - 1);
    Font font;
    if (!font.Load("Fonts\\fuzz")) return 0;
    const char* text = "Gloob 123\n\xe9\xff~";
    (void)font.TextWidth(text);
    gGraphics.BeginFrame();
    font.Draw(text, 10, 10);
    gGraphics.EndFrame();
    return 0;
}
