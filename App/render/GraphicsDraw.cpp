// Graphics: the draw calls. Filled rectangles and quads, triangle strips on
// either path, the device's blend and texture state, clipping polygons for
// the software path, debug text, frame capture and screenshots.
#include "render/Graphics.h"
#include "render/TextAudit.h"

#include "render/DebugFont.h"
#include "base/DiagnosticLog.h"
#include "base/FileUtil.h"
#include "base/IOBuffer.h"
#include "render/Image.h"
#include "Platform.h"
#include "PlatformGraphics.h"
#include "render/software/SWHelper.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
uint32_t Pack(const Color& c)
{
    auto channel = [](float v) { return uint32_t(std::clamp(int(v * 255.0f), 0, 255)); };
    return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}
} // namespace

// ---------------------------------------------------------------- drawing

void Graphics::BeginDraw2D()
{
    if (in2D) return;
    in2D = true;
    // -1 matches neither 0 nor 1, so the next ApplyBlendState always sets the device's blend
    // afresh instead of trusting a state left by other drawing.
    deviceBlend = deviceAdditive = -1;
}

void Graphics::SetDrawMatrix(const Matrix& matrix) { drawMatrix = matrix; }

bool Graphics::IsUntransformedDraw() const
{
    // True only when the draw matrix only moves, the view is not turned or zoomed, and the target
    // matches the logical size, so drawn pixels map one to one.
    return drawMatrix.IsTranslationOnly() && !IsViewTransformed() && targetWidth == logicalWidth &&
           targetHeight == logicalHeight;
}

// Null on the GL path, so callers can test for the software renderer and reach its helper in one
// step.
Compatibility::SWHelper* Graphics::SoftwareRenderer() const { return software ? swHelper.get() : nullptr; }

uint32_t Graphics::MaterialColor() const
{
    // Takes the colour from the ambient term and the alpha from the diffuse term, the same mix
    // that ApplyShader gives the software helper, so both paths tint alike.
    Color diffuse = currentShader.diffuse * color, ambient = currentShader.ambient * color;
    return Pack(Color(ambient.r, ambient.g, ambient.b, diffuse.a));
}

void Graphics::ApplyShader(const Shader& shader)
{
    // A texture that is set but empty counts as no texture, so the shader draws untextured and its
    // colour alone decides blending.
    Texture* texture = shader.texture && !shader.texture->IsEmpty() ? shader.texture : nullptr;
    if (!texture)
    {
        blending = color.a != 1 || shader.blend;
        if (currentTexture)
        {
            // The switch is counted even while probing; only the call on the software helper is
            // skipped then.
            textureSwitches++;
            if (!probing) swHelper->UnbindTexture();
        }
        currentTexture = nullptr;
    }
    else
    {
        if (texture != currentTexture)
        {
            textureSwitches++;
            if (!probing) swHelper->BindTexture(texture);
            currentTexture = texture;
        }
        // Decided on every draw, not only when the bound texture changes: a fade of
        // an opaque texture must blend even when the texture stayed bound.
        blending = texture->HasAlpha() || shader.blend || color.a != 1;
    }
    // Kept so that MaterialColor can build the GL path's constant colour from the same shader
    // later in the draw.
    currentShader = shader;
    if (software && !probing)
    {
        Color diffuse = shader.diffuse * color, ambient = shader.ambient * color;
        swHelper->SetMaterial(Color(ambient.r, ambient.g, ambient.b, diffuse.a));
    }
}

void Graphics::FillRect(float x, float y, float w, float h)
{
    // A fully transparent fill would change nothing, so it returns before touching the draw state.
    if (color.a <= 0) return;
    // A dim layer over the whole screen: the texts below it are background now.
    if (TextAudit::Enabled() && color.a >= 0.5f && x <= 0 && y <= 0 && x + w >= float(logicalWidth) &&
        y + h >= float(logicalHeight))
        TextAudit::CoverAll();
    uint32_t packed = Pack(color);
    Vertex2D v[4];
    // The corners are relative to the origin and the translation below moves them to x, y. In
    // strip order (0,1,2) and (1,2,3) make the two triangles.
    v[0].x = 0, v[0].y = 0;
    v[1].x = w, v[1].y = 0;
    v[2].x = 0, v[2].y = h;
    v[3].x = w, v[3].y = h;
    for (Vertex2D& vx : v) vx.color = packed;
    SetDrawMatrix(Matrix::Translation(x, y));
    BeginDraw2D();
    ApplyShader(Shader(color));
    DrawStrip(v, 4, true);
}

void Graphics::FillQuad(const Point points[4], const Color colors[4])
{
    Vertex2D v[4];
    bool translucent = false;
    for (int i = 0; i < 4; i++)
    {
        v[i].x = points[i].x;
        v[i].y = points[i].y;
        v[i].color = Pack(colors[i]);
        if (colors[i].a < 1) translucent = true;
    }
    // The identity matrix takes the points as given; DrawStrip still adds offsetX/offsetY and the
    // view matrix.
    SetDrawMatrix(Matrix());
    BeginDraw2D();
    Shader shader(color);
    // Transparent corners blend even when the current colour is opaque.
    if (translucent) shader.blend = true;
    ApplyShader(shader);
    DrawStrip(v, 4, true);
}

void Graphics::FillQuad(const Point& p1, const Point& p2, const Point& p3, const Point& p4, const Color& c1,
                        const Color& c2, const Color& c3, const Color& c4)
{
    const Point points[4] = {p1, p2, p3, p4};
    const Color colors[4] = {c1, c2, c3, c4};
    FillQuad(points, colors);
}

void Graphics::Clear(const Color& c)
{
    if (!started) return;
    if (probing)
    {
        // While probing, the clear is recorded with its colour and the whole frame as its box
        // instead of being drawn.
        ProbeMixAlone(2, &c, sizeof(c));
        ProbeCallEnd(true, FrameBox(), true);
        return;
    }
    DrawCall call;
    if (call.Skip()) return;
    if (software) swHelper->ClearFrame(c);
    else if (drawableBox.HasBars())
        platform::GLClearRect(Pack(Color(c.r, c.g, c.b, 1)), drawableBox.X(), drawableBox.Y(), targetWidth, targetHeight);
    else platform::GLClear(Pack(Color(c.r, c.g, c.b, 1)));
}

void Graphics::DrawStrip(const Vertex2D* vertices, int count, bool colored, bool fan)
{
    // Fewer than three vertices make no triangle, so nothing is drawn or probed.
    if (!started || !frameOpen || !vertices || count < 3) return;
    if (probing)
    {
        // The vertex count and both flags are mixed in along with the vertices, so the same
        // vertices drawn as a fan and as a strip record differently.
        const int shape[3] = {count, colored ? 1 : 0, fan ? 1 : 0};
        ProbeMix(3, shape, sizeof(shape));
        ProbeMix(4, vertices, size_t(count) * sizeof(Vertex2D));
        PixelBox box = FrameBox();
        if (software)
        {
            // Every frame pixel whose centre a triangle may cover, with a
            // pixel to spare on each side for rounding.
            Matrix toFrame = drawMatrix * Matrix::Translation(offsetX, offsetY) * viewMatrix;
            Point first = toFrame.Transform(vertices[0].x, vertices[0].y);
            float x0 = first.x, y0 = first.y, x1 = first.x, y1 = first.y;
            for (int i = 1; i < count; i++)
            {
                Point p = toFrame.Transform(vertices[i].x, vertices[i].y);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            // Beyond the frame (or not a number) the box is simply the frame.
            if (x0 > -1e6f && y0 > -1e6f && x1 < 1e6f && y1 < 1e6f)
                box = PixelBox{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1, int(std::ceil(y1)) + 1}
                          .Meet(ClipBox());
        }
        ProbeCallEnd(false, box);
        return;
    }
    DrawCall call;
    if (call.Skip()) return;
    // The offset is applied after the draw matrix, so it moves the picture in logical pixels
    // whatever the draw matrix scales or turns.
    Matrix world = drawMatrix * Matrix::Translation(offsetX, offsetY);
    if (software)
    {
        Matrix toFrame = world * viewMatrix;
        // Lets the software helper take its plain path when it only has to move vertices.
        bool untransformed = world.IsTranslationOnly() && !IsViewTransformed();
        swHelper->SetTransform(toFrame, untransformed);
        swHelper->SetClip(clip, scaleX, scaleY);
        swHelper->DrawStrip(vertices, count, colored, fan);
        return;
    }
    DrawOnDevice(vertices, count, colored, fan, world);
}

void Graphics::ApplyBlendState()
{
    int wantBlend = blending ? 1 : 0, wantAdditive = additive == 1 ? 1 : 0;
    // The additive flag only matters while blending, so a change to it alone does not reach GL
    // when blending is off.
    if (wantBlend == deviceBlend && (!blending || wantAdditive == deviceAdditive)) return;
    platform::GLSetBlend(blending, wantAdditive == 1);
    deviceBlend = wantBlend;
    deviceAdditive = wantAdditive;
}

void Graphics::ApplyTextureState(bool plainDraw)
{
    uint32_t handle = currentTexture ? currentTexture->DeviceHandle() : 0;
    // Any nonzero smoothing value counts as on.
    int smooth = smoothing == 0 ? 0 : 1;
    // Scaled to the window, pictures that are only moved look as they do at
    // their own size: whole multiples pixel for pixel, other sizes filtered.
    if (plainDraw && !IsViewTransformed() && (targetWidth != logicalWidth || targetHeight != logicalHeight))
        smooth = drawableBox.WholeScale() > 1 ? 0 : 1;
    // Without a texture the address mode is fixed at 1, so untextured draws compare equal to each
    // other.
    int address = currentTexture ? currentTexture->addressMode : 1;
    // With no texture bound, filtering and address mode do not matter, so only the handle has to
    // match.
    if (deviceTextureKnown && handle == deviceTexture && (handle == 0 || (smooth == deviceSmooth && address == deviceAddress)))
        return;
    platform::GLBindTexture(handle, smooth == 1, address);
    deviceTexture = handle;
    deviceSmooth = smooth;
    deviceAddress = address;
    deviceTextureKnown = true;
}

namespace
{
// Pixels to normalised device coordinates, y down. The half-pixel shift puts
// pixel centres on whole coordinates, as the software renderer has them, so that
// both paths cover the same pixels and sample the same texels.
void Projection(int width, int height, float out[16])
{
    for (int i = 0; i < 16; i++) out[i] = 0;
    // A zero or negative size is taken as 1, so the division never goes by zero.
    float w = float(width > 0 ? width : 1), h = float(height > 0 ? height : 1);
    out[0] = 2.0f / w;
    out[5] = -2.0f / h;
    // Slightly less than half a pixel, so that edges on whole coordinates never
    // tie with a pixel centre, whose tie rule GL leaves to the implementation.
    const float shift = 0.5f - 1.0f / 256.0f;
    // For width 640 the shift moves x by just under half a pixel: 0 maps to -1 + 2 × 0.496 / 640.
    out[12] = 2.0f * shift / w - 1.0f;
    out[13] = 1.0f - 2.0f * shift / h;
    out[15] = 1.0f;
}

bool Inside(const Rect& clip, float x, float y)
{
    // The edges count as inside, so a vertex exactly on the clip border needs no clipping.
    return clip.x <= x && x <= clip.x + clip.width && clip.y <= y && y <= clip.y + clip.height;
}

void ToGpu(const Vertex2D* in, int count, std::vector<platform::GpuVertex>& out)
{
    // Resizing the reused buffer keeps its capacity between calls.
    out.resize(size_t(count));
    for (int i = 0; i < count; i++) out[size_t(i)] = {in[i].x, in[i].y, in[i].z, in[i].color, in[i].u, in[i].v};
}
} // namespace

void Graphics::DrawOnDevice(const Vertex2D* vertices, int count, bool colored, bool fan, const Matrix& world)
{
    if (!platform::GLHasContext()) return;
    ApplyTextureState(world.IsTranslationOnly());
    ApplyBlendState();
    // A bound texture wins over vertex colours, as in the software renderer.
    bool vertexColors = colored && currentTexture == nullptr;
    uint32_t constant = MaterialColor();
    float projection[16];
    Projection(targetWidth, targetHeight, projection);
    // The buffer is reused across draws on the same thread so its storage is not allocated anew
    // each time.
    static thread_local std::vector<platform::GpuVertex> gpu;

    // The device clips with a scissor box, which cannot turn with the view: a
    // turned or zoomed view clips in software instead.
    if (hardwareClipping && !IsViewTransformed())
    {
        Matrix modelView = world * viewMatrix;
        platform::GLSetMatrices(projection, modelView.Data());
        // The clip is cut to whole logical pixels and then scaled: clip.x 10.7 at scaleX 1.5 gives
        // int 10, then 15.
        int x0 = int(std::ceil(float(int(clip.x)) * scaleX)), y0 = int(std::ceil(float(int(clip.y)) * scaleY));
        int x1 = int(std::ceil(float(int(clip.x + clip.width)) * scaleX));
        int y1 = int(std::ceil(float(int(clip.y + clip.height)) * scaleY));
        platform::GLSetScissor(true, drawableBox.X() + x0, drawableBox.Y() + y0, x1 - x0, y1 - y0);
        ToGpu(vertices, count, gpu);
        platform::GLDraw(gpu.data(), count, fan, vertexColors, constant);
        return;
    }

    platform::GLSetScissor(false, 0, 0, 0, 0);
    // Here the world transform is applied on the CPU and only the view goes to GL, so vertices can
    // be clipped in logical coordinates first.
    platform::GLSetMatrices(projection, viewMatrix.Data());
    transformed.assign(vertices, vertices + count);
    bool allInside = true;
    for (Vertex2D& v : transformed)
    {
        Point p = world.Transform(v.x, v.y);
        v.x = p.x;
        v.y = p.y;
        if (!Inside(clip, p.x, p.y)) allInside = false;
    }
    // If every vertex is inside the clip, the whole shape is drawn unclipped in one call.
    if (allInside)
    {
        ToGpu(transformed.data(), count, gpu);
        platform::GLDraw(gpu.data(), count, fan, vertexColors, constant);
        return;
    }
    auto drawClipped = [&](const std::vector<Vertex2D>& polygon) {
        ClipPolygon(polygon, clip, workOut);
        // Clipping can leave fewer than three vertices when the shape lies outside the clip; then
        // nothing is drawn.
        if (workOut.size() > 2)
        {
            ToGpu(workOut.data(), int(workOut.size()), gpu);
            // The clipped polygon is convex, so it is drawn as a fan.
            platform::GLDraw(gpu.data(), int(workOut.size()), true, vertexColors, constant);
        }
    };
    if (count == 4 && !fan)
    {
        // The quad as a polygon in drawing order.
        workIn = {transformed[0], transformed[1], transformed[3], transformed[2]};
        drawClipped(workIn);
        return;
    }
    if (fan)
    {
        workIn.assign(transformed.begin(), transformed.end());
        drawClipped(workIn);
        return;
    }
    // Each triangle of a longer strip is clipped alone: triangle i uses vertices i, i+1 and i+2.
    for (int i = 0; i + 2 < count; i++)
    {
        const Vertex2D* t = &transformed[size_t(i)];
        bool inside = Inside(clip, t[0].x, t[0].y) && Inside(clip, t[1].x, t[1].y) && Inside(clip, t[2].x, t[2].y);
        if (inside)
        {
            ToGpu(t, 3, gpu);
            platform::GLDraw(gpu.data(), 3, false, vertexColors, constant);
            continue;
        }
        workIn.assign(t, t + 3);
        drawClipped(workIn);
    }
}

void Graphics::ClipPolygon(const std::vector<Vertex2D>& in, const Rect& c, std::vector<Vertex2D>& out)
{
    // Working lists start with room for 100 vertices and grow as needed.
    std::vector<Vertex2D> a(in), b;
    a.reserve(100);
    b.reserve(100);
    // The edges are taken to whole pixels, the same way as the scissor box on the other path.
    const float edges[4] = {float(int(c.x)), float(int(c.y)), float(int(c.x + c.width)), float(int(c.y + c.height))};
    auto lerp = [](const Vertex2D& p, const Vertex2D& q, float t) {
        Vertex2D r;
        r.x = p.x + (q.x - p.x) * t;
        r.y = p.y + (q.y - p.y) * t;
        r.z = p.z + (q.z - p.z) * t;
        r.u = p.u + (q.u - p.u) * t;
        r.v = p.v + (q.v - p.v) * t;
        uint32_t color = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            float cp = float((p.color >> shift) & 0xFF), cq = float((q.color >> shift) & 0xFF);
            // Each eight-bit channel is blended and rounded: 100 and 200 at t 0.5 give 150.
            color |= uint32_t(std::clamp(int(std::lround(cp + (cq - cp) * t)), 0, 255)) << shift;
        }
        r.color = color;
        return r;
    };
    // The polygon is clipped against one edge of the rectangle after another; once fewer than
    // three vertices are left, the rest are skipped.
    for (int edge = 0; edge < 4 && a.size() > 2; edge++)
    {
        auto distance = [&](const Vertex2D& v) {
            switch (edge)
            {
            case 0: return v.x - edges[0];
            case 1: return v.y - edges[1];
            case 2: return edges[2] - v.x;
            default: return edges[3] - v.y;
            }
        };
        b.clear();
        for (size_t i = 0; i < a.size(); i++)
        {
            const Vertex2D& p = a[i];
            const Vertex2D& q = a[(i + 1) % a.size()];
            float dp = distance(p), dq = distance(q);
            if (dp >= 0) b.push_back(p);
            // A new vertex is added where an edge crosses the boundary: dp 2 and dq -2 give t = 2
            // / 4 = 0.5, the midpoint.
            if ((dp >= 0) != (dq >= 0)) b.push_back(lerp(p, q, dp / (dp - dq)));
        }
        a.swap(b);
    }
    out.swap(a);
    // A result with fewer than three vertices is returned as empty.
    if (out.size() < 3) out.clear();
}

// ---------------------------------------------------------------- debug text and capture

void Graphics::DrawDebugText(const std::string& text, int x, int y)
{
    if (!started || text.empty()) return;
    if (probing)
    {
        const int at[2] = {x, y};
        ProbeMix(5, at, sizeof(at));
        ProbeMix(6, text.data(), text.size());
        int w = 0, h = 0;
        DebugFont::Measure(text, w, h);
        // The probe box is the measured text size placed at x, y.
        ProbeCallEnd(false, PixelBox{x, y, x + w, y + h});
        return;
    }
    DrawCall call;
    if (call.Skip()) return;
    if (software)
    {
        swHelper->DrawDebugText(text.c_str(), x, y);
        return;
    }
    if (!frameOpen || !platform::GLHasContext()) return;
    int w = 0, h = 0;
    DebugFont::Measure(text, w, h);
    if (w <= 0 || h <= 0) return;
    Image cells;
    cells.Create(w, h);
    DebugFont::Render(cells.Pixels(), w, h, w, text, 0, 0);
    if (!debugTexture) debugTexture = std::make_unique<Texture>();
    // The texture is recreated at this text's size on every call.
    debugTexture->Create(w, h, true);
    debugTexture->Upload(cells);
    uint32_t handle = debugTexture->DeviceHandle();
    if (!handle) return;
    // Screen pixels: no view transform, no clip, no blending.
    float projection[16];
    Projection(targetWidth, targetHeight, projection);
    Matrix identity;
    platform::GLSetScissor(false, 0, 0, 0, 0);
    platform::GLSetMatrices(projection, identity.Data());
    platform::GLSetBlend(false, false);
    // Bound without smoothing, so the font's pixels are copied one to one.
    platform::GLBindTexture(handle, false, 2);
    float fx = float(x), fy = float(y), fw = float(w), fh = float(h);
    platform::GpuVertex quad[4] = {{fx, fy, 0, 0xFFFFFFFF, 0, 0},
                                   {fx + fw, fy, 0, 0xFFFFFFFF, 1, 0},
                                   {fx, fy + fh, 0, 0xFFFFFFFF, 0, 1},
                                   {fx + fw, fy + fh, 0, 0xFFFFFFFF, 1, 1}};
    platform::GLDraw(quad, 4, false, false, 0xFFFFFFFF);
    // These GL calls went around the state caches, so the caches are marked unknown and the next
    // draw sets texture and blend afresh.
    deviceTextureKnown = false;
    deviceBlend = -1;
}

bool Graphics::CaptureFrame(Image& out)
{
    if (!started) return false;
    if (software)
    {
        int w = swHelper->Width(), h = swHelper->Height();
        if (w <= 0 || h <= 0) return false;
        out.Create(w, h);
        uint32_t* p = out.Pixels();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) p[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | swHelper->PixelAt(x, y);
        return true;
    }
    if (!platform::GLHasContext() || targetWidth <= 0 || targetHeight <= 0) return false;
    out.Create(targetWidth, targetHeight);
    // Only the drawable box is read, without the letterbox bars.
    if (!platform::GLReadPixels(out.Pixels(), targetWidth, targetHeight, false, drawableBox.X(), drawableBox.Y()))
        return false;
    for (int i = 0; i < targetWidth * targetHeight; i++) out.Pixels()[i] |= 0xFF000000u;
    return true;
}

bool Graphics::SaveScreenshot(const std::string& path)
{
    Image frame;
    if (!CaptureFrame(frame)) return false;
    int w = frame.Width(), h = frame.Height();
    // Each BMP row is padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to
    // 16.
    int rowBytes = (w * 3 + 3) & ~3;
    IOBuffer bmp;
    auto u16 = [&](int v) {
        bmp.WriteByte(uint8_t(v));
        bmp.WriteByte(uint8_t(v >> 8));
    };
    bmp.WriteByte('B');
    bmp.WriteByte('M');
    // A 14-byte file header and a 40-byte info header come before the pixels, so the file size and
    // pixel offset both start at 54.
    bmp.WriteInt(14 + 40 + rowBytes * h);
    bmp.WriteInt(0);
    bmp.WriteInt(14 + 40);
    bmp.WriteInt(40);
    bmp.WriteInt(w);
    // A positive height means rows are stored bottom to top, as the loop below writes them.
    bmp.WriteInt(h);
    u16(1);
    u16(24);
    // 0 means no compression; then comes the image size in bytes, two resolutions in pixels per
    // metre and two palette counts of zero.
    bmp.WriteInt(0);
    bmp.WriteInt(rowBytes * h);
    bmp.WriteInt(2835);
    bmp.WriteInt(2835);
    bmp.WriteInt(0);
    bmp.WriteInt(0);
    // Rows bottom to top, bytes blue, green, red, padded to four bytes.
    for (int y = h - 1; y >= 0; y--)
    {
        const uint32_t* row = frame.Pixels() + size_t(y) * size_t(w);
        for (int x = 0; x < w; x++)
        {
            bmp.WriteByte(uint8_t(row[x]));
            bmp.WriteByte(uint8_t(row[x] >> 8));
            bmp.WriteByte(uint8_t(row[x] >> 16));
        }
        for (int pad = w * 3; pad < rowBytes; pad++) bmp.WriteByte(0);
    }
    return bmp.SaveToFile(path);
}

String Graphics::ErrorName(uint32_t code)
{
    switch (code)
    {
    case 0: return "OK";
    case 0x80004001: return "E_NOTIMPL";
    case 0x80004002: return "E_NOINTERFACE";
    case 0x80004005: return "E_FAIL";
    case 0x80040110: return "CLASS_E_NOAGGREGATION";
    case 0x800401F0: return "CO_E_NOTINITIALIZED";
    case 0x8007000E: return "E_OUTOFMEMORY";
    case 0x80070057: return "E_INVALIDARG";
    // Codes not listed are shown as eight hex digits, so 42 becomes "0x0000002a".
    default: return String::Format("0x%.8x", code);
    }
}
