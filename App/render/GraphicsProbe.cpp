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

#include <atomic>
#include <cstring>

namespace
{
// Bumped by every change of texels anywhere; part of every frame hash, so a
// frame that draws a changed texture never counts as unchanged.
std::atomic<uint32_t> gTextureEpoch{0};

// A full frame is drawn at least this often even when the probes agree, so
// that nothing the hash could miss stays wrong on screen for long.
constexpr uint32_t kFullFrameIntervalMs = 1000;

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
    lastFullFrameMs = platform::Milliseconds();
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
    probeHash = 0xCBF29CE484222325ull;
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
    // Texels that changed during the pass (a lazily built glyph) count as well.
    probeHash = MixValue(probeHash, gTextureEpoch.load(std::memory_order_relaxed));
    bool same = shownValid && probeHash == shownHash && CanSkipUnchangedFrames();
    if (!same)
    {
        shownHash = probeHash;
        shownValid = true;
        lastFullFrameMs = platform::Milliseconds();
        PlanStillLayers();
    }
    return same;
}

void Graphics::ProbeCallEnd(bool covers)
{
    if (covers && probeCover < 0) probeCover = int(probeCalls.size());
    probeCalls.push_back(probeHash);
}

void Graphics::PlanStillLayers()
{
    stillUsed = 0;
    stillTakeAt = -1;
    passCall = callDepth = 0;
    bool usable = software && swHelper && swHelper->IsLocked() && swHelper->PixelFormat() == Compatibility::SWHelper::Format::XRGB8888;
    if (usable)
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
        if (int(common) > stillUsed && probeCover >= 0 && size_t(probeCover) < common && probeCover == previousCover)
            stillTakeAt = int(common);
    }
    else
    {
        stillCalls = 0;
    }
    previousCalls.swap(probeCalls);
    previousCover = probeCover;
    passPlanned = usable;
}

Graphics::DrawCall::DrawCall()
{
    Graphics& g = gGraphics;
    if (g.probing || !g.passPlanned) return;
    counted = true;
    if (g.callDepth++ > 0) return;
    skip = g.passCall < g.stillUsed;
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

void Graphics::ProbeMix(uint32_t tag, const void* data, size_t size)
{
    uint64_t h = MixValue(probeHash, tag);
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
    probeHash = data && size ? Mix(h, data, size) : h;
}
