/*
 * Manages atlas pages and places rectangles on them. Each page pairs a shared TextureSurface with
 * a tree of free rectangles. Allocate tries the open pages in order through Insert, adds one page
 * when none takes the request, and turns the pixel placement into texture coordinates of that
 * page. Init must run first, since Allocate fails while the splatter is disabled.
 */
#include "render/TextureSplatter.h"

#include "render/Graphics.h"

#include <algorithm>

TextureSplatter::~TextureSplatter() { Release(); }

void TextureSplatter::Init(int width, int height)
{
    Release();
    RecoverMe();
    if (!gGraphics.IsBatchingEnabled() || width <= 0 || height <= 0) return;
    // The size is refused only when both sides exceed the device limit; a single oversized side is
    // clamped below.
    if (float(width) > gGraphics.MaxTextureWidth() && float(height) > gGraphics.MaxTextureHeight()) return;
    pageWidth = std::min(float(width), gGraphics.MaxTextureWidth());
    pageHeight = std::min(float(height), gGraphics.MaxTextureHeight());
    enabled = AddPage();
}

bool TextureSplatter::AddPage()
{
    int index = int(pages.size());
    int w = int(pageWidth), h = int(pageHeight);
    // When several overrides name the same index, the last one wins.
    for (const SizeOverride& o : overrides)
        if (o.page == index) w = o.width, h = o.height;
    if (w <= 0 || h <= 0) return false;
    Page page;
    page.surface = std::make_shared<TextureSurface>();
    page.surface->width = w;
    page.surface->height = h;
    page.surface->pixels.assign(size_t(w) * size_t(h), 0);
    page.root = std::make_unique<Node>();
    page.root->rect = Rect(0, 0, float(w), float(h));
    pages.push_back(std::move(page));
    return true;
}

bool TextureSplatter::Insert(Node& node, float w, float h, Rect& placed)
{
    // An inner node is already split, so the search goes depth-first: the first child, then the
    // second.
    if (node.first)
    {
        if (Insert(*node.first, w, h, placed)) return true;
        return Insert(*node.second, w, h, placed);
    }
    const Rect& r = node.rect;
    if (r.width < w || r.height < h) return false;
    placed = Rect(r.x, r.y, w, h);
    node.first = std::make_unique<Node>();
    node.second = std::make_unique<Node>();
    // The leftover is split along the side with more room. Take a 256x256 leaf placing 33x17: 239
    // < 223 is false, so the first child is the strip to the right (223x17) and the second is the
    // full width below (256x239).
    if (r.height - h < r.width - w)
    {
        node.first->rect = Rect(r.x, r.y + h, w, r.height - h);
        node.second->rect = Rect(r.x + w, r.y, r.width - w, r.height);
    }
    else
    {
        node.first->rect = Rect(r.x + w, r.y, r.width - w, h);
        node.second->rect = Rect(r.x, r.y + h, r.width, r.height - h);
    }
    return true;
}

bool TextureSplatter::Allocate(int width, int height, std::shared_ptr<TextureSurface>& surface, Rect& region)
{
    if (!enabled || width <= 0 || height <= 0) return false;
    // The extra pixel right and below is the gutter that Upload fills by repeating the image's
    // last column and row. Without it, neighbouring regions would bleed into each other when
    // sampled.
    float w = float(width + 1), h = float(height + 1);
    Rect placed;
    size_t index = pages.size();
    for (size_t i = 0; i < pages.size(); i++)
        if (!pages[i].closed && Insert(*pages[i].root, w, h, placed))
        {
            index = i;
            break;
        }
    // A request that does not fit an empty page would add pages forever: one try only.
    if (index == pages.size())
    {
        if (!AddPage()) return false;
        if (!Insert(*pages.back().root, w, h, placed)) return false;
    }
    // When a page was added, index still equals the old page count, which is the new page's
    // position.
    Page& page = pages[index];
    float pw = float(page.surface->width), ph = float(page.surface->height);
    surface = page.surface;
    // The region covers only the image and not its gutter.
    region = Rect(placed.x / pw, placed.y / ph, float(width) / pw, float(height) / ph);
    last = Rect(placed.x, placed.y, float(width), float(height));
    return true;
}

void TextureSplatter::ClosePages()
{
    for (Page& page : pages) page.closed = true;
}

void TextureSplatter::SetPageSize(int pageIndex, int width, int height) { overrides.push_back({pageIndex, width, height}); }

void TextureSplatter::Release()
{
    pages.clear();
    enabled = false;
}
