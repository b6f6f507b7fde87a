// Graphics: recognising a frame that would repeat the one on screen.
//
// Most screens stand still for long stretches (a paused game, a menu waiting
// for a click), yet the loop draws after every update. Drawing a frame costs a
// whole rasterisation; walking the gadgets and hashing what they would draw
// costs a few microseconds. So the loop first runs a probe pass: every draw
// call folds its arguments and the drawing state it depends on into a hash,
// and nothing reaches the pixels. A hash equal to the one of the frame on
// screen means the frame can be neither drawn nor presented.
#include "render/Graphics.h"

#include "Platform.h"
#include "render/software/SWHelper.h"
#include "render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
// Bumped by every change of texels anywhere; part of every frame hash, so a
// frame that draws a changed texture never counts as unchanged.
std::atomic<uint32_t> gTextureEpoch{0};

// A full frame is drawn at least this often even when the probes agree, so
// that nothing the hash could miss stays wrong on screen for long.
constexpr uint32_t kFullFrameIntervalMs = 1000;

// Partial redraw works in square tiles of this many frame pixels, and gives way
// to a whole frame when more than this share of the tiles is marked.
constexpr int kTile = 32;
constexpr double kMostMarked = 0.75;
// Hashes start from this value, the frame's and each call's.
constexpr uint64_t kHashSeed = 0xCBF29CE484222325ull;

uint64_t Mix(uint64_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size >= 8)
    {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        hash = (hash ^ word) * 0x100000001B3ull;
        hash ^= hash >> 29;
        bytes += 8;
        size -= 8;
    }
    while (size--)
    {
        hash = (hash ^ *bytes++) * 0x100000001B3ull;
    }
    return hash;
}

template <class T> uint64_t MixValue(uint64_t hash, const T& value) { return Mix(hash, &value, sizeof(value)); }
} // namespace

void Graphics::NoteTextureChange() { gTextureEpoch.fetch_add(1, std::memory_order_relaxed); }

void Graphics::InvalidateShownFrame()
{
    shownValid = false;
    stillCalls = 0;
    passPlanned = false;
    previousCalls.clear();
    previousCallHashes.clear();
    previousBoxes.clear();
    EndPartialRedraw();
    lastFullFrameMs = platform::Milliseconds();
}

Graphics::PixelBox Graphics::FrameBox() const
{
    if (software && swHelper) return {0, 0, swHelper->Width(), swHelper->Height()};
    return {0, 0, targetWidth, targetHeight};
}

Graphics::PixelBox Graphics::ClipBox() const
{
    // The clip in whole logical pixels, scaled as the renderers scale it, and
    // widened to whole frame pixels.
    PixelBox box{int(std::floor(float(int(clip.x)) * scaleX)), int(std::floor(float(int(clip.y)) * scaleY)),
                 int(std::ceil(float(int(clip.x + clip.width)) * scaleX)),
                 int(std::ceil(float(int(clip.y + clip.height)) * scaleY))};
    return box.Meet(FrameBox());
}

bool Graphics::CanSkipUnchangedFrames() const
{
    if (!started || presentationLost || restorePending) return false;
    return shownValid && platform::Milliseconds() - lastFullFrameMs < kFullFrameIntervalMs;
}

void Graphics::BeginProbe()
{
    ProbeSaved& s = probeSaved;
    s.color = color;
    s.colorStack = colorStack;
    s.clip = clip;
    s.clipStack = clipStack;
    s.offsetX = offsetX;
    s.offsetY = offsetY;
    s.additive = additive;
    s.smoothing = smoothing;
    s.smoothingStack = smoothingStack;
    s.viewRotation = viewRotation;
    s.viewZoom = viewZoom;
    s.hardwareClipping = hardwareClipping;
    s.in2D = in2D;
    s.blending = blending;
    s.shader = currentShader;
    s.texture = currentTexture;
    s.textureSwitches = textureSwitches;
    s.drawMatrix = drawMatrix;
    s.deviceBlend = deviceBlend;
    s.deviceAdditive = deviceAdditive;
    probing = true;
    probeHash = kHashSeed;
    callHash = kHashSeed;
    probeCallHashes.clear();
    probeBoxes.clear();
    probeOpaqueCover = -1;
    probeHash = MixValue(probeHash, targetWidth);
    probeHash = MixValue(probeHash, targetHeight);
    probeHash = MixValue(probeHash, software);
    probeHash = MixValue(probeHash, gTextureEpoch.load(std::memory_order_relaxed));
    probeCalls.clear();
    probeCover = -1;
    passPlanned = false;
}

bool Graphics::EndProbe()
{
    const ProbeSaved& s = probeSaved;
    color = s.color;
    colorStack = s.colorStack;
    clip = s.clip;
    clipStack = s.clipStack;
    offsetX = s.offsetX;
    offsetY = s.offsetY;
    additive = s.additive;
    smoothing = s.smoothing;
    smoothingStack = s.smoothingStack;
    viewRotation = s.viewRotation;
    viewZoom = s.viewZoom;
    BuildViewMatrix();
    hardwareClipping = s.hardwareClipping;
    in2D = s.in2D;
    blending = s.blending;
    currentShader = s.shader;
    currentTexture = s.texture;
    textureSwitches = s.textureSwitches;
    drawMatrix = s.drawMatrix;
    deviceBlend = s.deviceBlend;
    deviceAdditive = s.deviceAdditive;
    probing = false;
    // Anything folded outside a call still counts for the frame.
    if (callHash != kHashSeed) probeHash = MixValue(probeHash, callHash);
    // Texels that changed during the pass (a lazily built glyph) count as well.
    uint32_t epoch = gTextureEpoch.load(std::memory_order_relaxed);
    probeHash = MixValue(probeHash, epoch);
    bool same = shownValid && probeHash == shownHash && CanSkipUnchangedFrames();
    if (!same)
    {
        // Only a recent frame drawn with the same texels can be mended in part.
        bool recent = shownValid && platform::Milliseconds() - lastFullFrameMs < kFullFrameIntervalMs;
        bool sameTexels = epoch == shownEpoch;
        shownHash = probeHash;
        shownValid = true;
        shownEpoch = epoch;
        PlanStillLayers(recent && sameTexels);
        // A frame that changes all the time still gets a whole redraw once a second.
        if (!partialActive) lastFullFrameMs = platform::Milliseconds();
    }
    return same;
}

void Graphics::ProbeCallEnd(bool covers, const PixelBox& box, bool opaque)
{
    if (covers && probeCover < 0) probeCover = int(probeCalls.size());
    if (covers && opaque && probeOpaqueCover < 0) probeOpaqueCover = int(probeCalls.size());
    probeHash = MixValue(probeHash, callHash);
    probeCalls.push_back(probeHash);
    probeCallHashes.push_back(callHash);
    probeBoxes.push_back(box);
    callHash = kHashSeed;
}

void Graphics::PlanStillLayers(bool partialAllowed)
{
    stillUsed = 0;
    stillTakeAt = -1;
    passCall = callDepth = 0;
    bool usable = software && swHelper && swHelper->IsLocked() && swHelper->PixelFormat() == Compatibility::SWHelper::Format::XRGB8888;
    EndPartialRedraw();
    presentHintValid = false;
    redrawnPixels = (long long)FrameBox().x1 * FrameBox().y1;
    if (usable && partialAllowed && partialRedraw)
    {
        // A tile is painted again from a picture of what lies below the calls
        // that are replayed: the kept copy of still layers, when both frames
        // begin with the calls it holds, or else nothing at all, when both
        // frames begin with a call that replaces every pixel.
        std::vector<uint8_t>& frame = swHelper->FrameBytes();
        auto begins = [&](const std::vector<uint64_t>& calls) {
            return stillCalls > 0 && size_t(stillCalls) <= calls.size() && calls[size_t(stillCalls) - 1] == stillHash;
        };
        bool fromCopy = frame.size() == stillCopy.size() && begins(probeCalls) && begins(previousCalls);
        int base = fromCopy ? stillCalls : probeOpaqueCover >= 0 && probeOpaqueCover == previousOpaqueCover ? probeOpaqueCover : -1;
        if (base >= 0 && PlanPartialRedraw(base))
        {
            partialActive = true;
            partialBase = base;
            framesInPart++;
            presentHint = damageRects;
            presentHintValid = true;
            if (fromCopy)
            {
                int pitch = swHelper->Width() * 4;
                for (const PixelBox& r : damageRects)
                    for (int y = r.y0; y < r.y1; y++)
                    {
                        size_t at = size_t(y) * size_t(pitch) + size_t(r.x0) * 4;
                        std::copy_n(stillCopy.begin() + ptrdiff_t(at), size_t(r.x1 - r.x0) * 4, frame.begin() + ptrdiff_t(at));
                    }
            }
        }
    }
    if (usable && !partialActive)
    {
        // The copy serves while this frame begins with the very calls it holds.
        if (stillCalls > 0 && size_t(stillCalls) <= probeCalls.size() && probeCalls[size_t(stillCalls) - 1] == stillHash)
        {
            std::vector<uint8_t>& frame = swHelper->FrameBytes();
            if (frame.size() == stillCopy.size())
            {
                std::copy(stillCopy.begin(), stillCopy.end(), frame.begin());
                stillUsed = stillCalls;
            }
        }
        // The calls this frame shares with the previous one are still; a copy
        // after them only helps when one of them covers the whole frame, since
        // what lay below would otherwise show through from an older frame.
        size_t common = 0;
        while (common < probeCalls.size() && common < previousCalls.size() && probeCalls[common] == previousCalls[common])
            common++;
        // With partial redraws the copy holds only what lies below the first
        // covering call and it, the part of a frame that changes least.
        int takeAt = partialRedraw && probeCover >= 0 ? probeCover + 1 : int(common);
        if (takeAt > stillUsed && probeCover >= 0 && size_t(probeCover) < common && probeCover == previousCover)
            stillTakeAt = takeAt;
    }
    else if (!usable)
    {
        stillCalls = 0;
    }
    previousCalls.swap(probeCalls);
    previousCover = probeCover;
    previousCallHashes.swap(probeCallHashes);
    previousBoxes.swap(probeBoxes);
    previousOpaqueCover = probeOpaqueCover;
    passPlanned = usable;
    if (usable)
    {
        PixelBox frame = FrameBox();
        framesPlanned++;
        redrawnShareSum += frame.Empty() ? 1.0 : double(redrawnPixels) / (double(frame.x1) * double(frame.y1));
    }
}

bool Graphics::PlanPartialRedraw(int base)
{
    // The pixels of a tile depend only on what lies below the calls from
    // `base` on and on those of them that reach it.
    size_t now = probeCallHashes.size(), before = previousCallHashes.size();
    if (probeBoxes.size() != now || previousBoxes.size() != before || size_t(base) > std::min(now, before)) return false;
    PixelBox frame = FrameBox();
    if (frame.Empty()) return false;
    int across = (frame.x1 + kTile - 1) / kTile, down = (frame.y1 + kTile - 1) / kTile;
    markedTiles.assign(size_t(across) * size_t(down), 0);
    long long marked = 0;
    auto mark = [&](const PixelBox& box) {
        PixelBox b = box.Meet(frame);
        if (b.Empty()) return;
        for (int ty = b.y0 / kTile; ty <= (b.y1 - 1) / kTile; ty++)
            for (int tx = b.x0 / kTile; tx <= (b.x1 - 1) / kTile; tx++)
            {
                uint8_t& tile = markedTiles[size_t(ty) * size_t(across) + size_t(tx)];
                marked += tile == 0;
                tile = 1;
            }
    };
    auto same = [&](size_t i, size_t j) {
        return probeCallHashes[i] == previousCallHashes[j] && probeBoxes[i] == previousBoxes[j];
    };
    auto tooMany = [&] { return double(marked) > kMostMarked * double(markedTiles.size()); };
    // The calls both frames begin and end with need nothing. Between them the
    // calls are paired in order, and a pair that differs marks both boxes;
    // calls left over on one side (added or gone) mark theirs. A tile no mark
    // reaches then meets the very same calls in the same order in both frames.
    size_t head = size_t(base);
    while (head < now && head < before && same(head, head)) head++;
    size_t tail = 0;
    while (tail < now - head && tail < before - head && same(now - 1 - tail, before - 1 - tail)) tail++;
    const size_t paired = std::min(now, before) - tail;
    for (size_t i = head; i < paired; i++)
    {
        if (same(i, i)) continue;
        mark(previousBoxes[i]);
        mark(probeBoxes[i]);
        if (tooMany()) return false;
    }
    for (size_t i = paired; i < now - tail; i++) mark(probeBoxes[i]);
    for (size_t j = paired; j < before - tail; j++) mark(previousBoxes[j]);
    if (tooMany()) return false;
    // Runs of marked tiles along each row, joined with a rectangle of the
    // rows above that spans the same columns.
    damageRects.clear();
    redrawnPixels = 0;
    for (int ty = 0; ty < down; ty++)
    {
        const uint8_t* row = &markedTiles[size_t(ty) * size_t(across)];
        for (int tx = 0; tx < across;)
        {
            if (!row[tx])
            {
                tx++;
                continue;
            }
            int from = tx;
            while (tx < across && row[tx]) tx++;
            PixelBox run = PixelBox{from * kTile, ty * kTile, tx * kTile, (ty + 1) * kTile}.Meet(frame);
            redrawnPixels += (long long)(run.x1 - run.x0) * (run.y1 - run.y0);
            auto above = std::find_if(damageRects.begin(), damageRects.end(), [&](const PixelBox& r) {
                return r.x0 == run.x0 && r.x1 == run.x1 && r.y1 == run.y0;
            });
            if (above != damageRects.end()) above->y1 = run.y1;
            else damageRects.push_back(run);
        }
    }
    return true;
}

bool Graphics::LimitCall(int index)
{
    callLimits.clear();
    if (index < partialBase) return false;  // below the replayed calls: kept or covered
    if (size_t(index) >= previousBoxes.size())
    {
        // More calls than the probe saw: let it paint every marked tile.
        callLimits = damageRects;
        return true;
    }
    const PixelBox& box = previousBoxes[size_t(index)];
    for (const PixelBox& r : damageRects)
    {
        PixelBox part = r.Meet(box);
        if (!part.Empty()) callLimits.push_back(part);
    }
    return !callLimits.empty();
}

void Graphics::EndPartialRedraw()
{
    partialActive = false;
    callLimits.assign(1, kAnywhere);
}

Graphics::DrawCall::DrawCall()
{
    Graphics& g = gGraphics;
    if (g.probing || !g.passPlanned) return;
    counted = true;
    if (g.callDepth++ > 0) return;
    skip = g.passCall < g.stillUsed;
    if (g.partialActive) skip = !g.LimitCall(g.passCall) || skip;
    g.passCall++;
}

Graphics::DrawCall::~DrawCall()
{
    Graphics& g = gGraphics;
    if (!counted || --g.callDepth > 0) return;
    if (g.passCall == g.stillTakeAt && g.swHelper)
    {
        g.stillCopy = g.swHelper->FrameBytes();
        g.stillCalls = g.stillTakeAt;
        g.stillHash = g.previousCalls[size_t(g.stillTakeAt) - 1];
        g.stillTakeAt = -1;
    }
}

void Graphics::ProbeMixAlone(uint32_t tag, const void* data, size_t size)
{
    callHash = Mix(MixValue(callHash, tag), data, size);
}

void Graphics::ProbeMix(uint32_t tag, const void* data, size_t size)
{
    uint64_t h = MixValue(callHash, tag);
    // The state every draw depends on: colour and material, blending, texture,
    // filtering, clip, offset and both transforms.
    h = MixValue(h, color);
    h = MixValue(h, currentShader.diffuse);
    h = MixValue(h, currentShader.ambient);
    h = MixValue(h, currentShader.blend);
    h = MixValue(h, currentShader.texture);
    h = MixValue(h, currentTexture);
    h = MixValue(h, blending);
    h = MixValue(h, additive);
    h = MixValue(h, smoothing);
    h = MixValue(h, clip);
    h = MixValue(h, offsetX);
    h = MixValue(h, offsetY);
    h = MixValue(h, hardwareClipping);
    h = Mix(h, drawMatrix.Data(), 16 * sizeof(float));
    h = Mix(h, viewMatrix.Data(), 16 * sizeof(float));
    if (currentTexture) h = MixValue(h, currentTexture->addressMode);
    callHash = data && size ? Mix(h, data, size) : h;
}
