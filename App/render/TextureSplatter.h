// The texture atlas: packs many small images into a few large pages with a
// binary-tree (guillotine) rectangle packer, so that glyphs and small effect
// images share textures and draw without texture switches. While a splatter is
// current in Graphics, every texture made becomes a region of one of its pages.
#pragma once

#include "render/GraphicDevice.h"
#include "base/Rect.h"
#include "render/Texture.h"

#include <memory>
#include <vector>

class TextureSplatter final : public GraphicDevice
{
public:
    TextureSplatter() = default;
    ~TextureSplatter() override;

    // Starts afresh with pages of this size when batching is allowed and the device
    // accepts the size; otherwise stays disabled and Allocate fails.
    void Init(int pageWidth, int pageHeight);
    // Places a width x height image (plus one pixel of gutter right and below).
    // Returns the page's surface and the region in texture coordinates (x, y,
    // width, height); false when disabled or when no page can hold it.
    bool Allocate(int width, int height, std::shared_ptr<TextureSurface>& surface, Rect& region);
    // No further placements go to the existing pages.
    void ClosePages();
    // The page with this index gets another size when it is created.
    void SetPageSize(int pageIndex, int width, int height);
    // Drops every page and packer tree and disables the splatter (regions already
    // handed out keep their page alive).
    void Release() override;
    // Pages keep their texels; the GL copies are re-made on the next bind.
    void Recover() override {}

    bool IsEnabled() const { return enabled; }
    int PageCount() const { return int(pages.size()); }
    // The last placement in page pixels.
    const Rect& LastPlacement() const { return last; }

private:
    struct Node
    {
        Rect rect;
        std::unique_ptr<Node> first, second;
    };
    struct Page
    {
        std::shared_ptr<TextureSurface> surface;
        std::unique_ptr<Node> root;
        bool closed = false;
    };
    struct SizeOverride
    {
        int page, width, height;
    };

    static bool Insert(Node& node, float w, float h, Rect& placed);
    bool AddPage();

    std::vector<Page> pages;
    std::vector<SizeOverride> overrides;
    float pageWidth = 256, pageHeight = 256;
    bool enabled = false;
    Rect last;
};
