#include "TextureKit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

TextureKit::TextureKit(std::string kitName, int argc, char** argv) : kit(std::move(kitName))
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s <manifest> <program folder> <stamp file>\n", argc > 0 ? argv[0] : "make");
        return;
    }
    programDir = argv[2];
    stampFile = argv[3];
    std::string error;
    if (!manifest.Load(argv[1], error))
    {
        std::fprintf(stderr, "textures: %s\n", error.c_str());
        return;
    }
    ok = true;
}

const ManifestEntry& TextureKit::Entry(const std::string& name) const
{
    const ManifestEntry* e = manifest.Find(name);
    if (!e || e->kit != kit)
    {
        std::fprintf(stderr, "textures: %s is not a texture of the %s kit\n", name.c_str(), kit.c_str());
        std::exit(1);
    }
    return *e;
}

std::unique_ptr<Canvas> TextureKit::Begin(const std::string& name) const
{
    const ManifestEntry& e = Entry(name);
    return std::make_unique<Canvas>(e.width, e.height);
}

void TextureKit::Save(const std::string& name, Canvas& canvas)
{
    const ManifestEntry& e = Entry(name);
    if (canvas.Width() != e.width || canvas.Height() != e.height)
    {
        std::fprintf(stderr, "textures: %s painted at %dx%d, listed as %dx%d\n", name.c_str(), canvas.Width(),
                     canvas.Height(), e.width, e.height);
        failed = true;
        return;
    }
    if (e.tinted)
        canvas.MakeGrey();
    const std::filesystem::path file = std::filesystem::path(programDir) / e.path;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!canvas.SavePng(file.string()))
    {
        std::fprintf(stderr, "textures: cannot write %s\n", file.string().c_str());
        failed = true;
        return;
    }
    written.insert(e.name);
}

void TextureKit::PaintFrames(const std::string& name,
                             const std::function<void(cairo_t*, int, double, double)>& paint)
{
    const ManifestEntry& e = Entry(name);
    auto canvas = Begin(name);
    cairo_t* cr = canvas->Cr();
    const double fw = e.FrameWidth();
    for (int i = 0; i < e.frames; ++i)
    {
        cairo_save(cr);
        cairo_translate(cr, fw * i, 0);
        cairo_rectangle(cr, 0, 0, fw, e.height);
        cairo_clip(cr);
        cairo_new_path(cr);
        paint(cr, i, fw, e.height);
        cairo_restore(cr);
    }
    Save(name, *canvas);
}

int TextureKit::Finish()
{
    if (!ok)
        return 1;
    for (const auto& e : manifest.Entries())
        if (e.kit == kit && !written.count(e.name))
        {
            std::fprintf(stderr, "textures: the %s kit did not paint %s\n", kit.c_str(), e.name.c_str());
            failed = true;
        }
    if (failed)
        return 1;
    std::ofstream stamp(stampFile, std::ios::trunc);
    stamp << kit << " " << written.size() << "\n";
    std::printf("textures: %s kit wrote %zu images\n", kit.c_str(), written.size());
    return stamp ? 0 : 1;
}
