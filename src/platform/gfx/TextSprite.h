// Collects textured, coloured quads and filled rectangles between Begin and End, optionally cut to
// a clip rectangle, and draws them in the order given, one draw per run of quads from one glyph
// atlas (rectangles join any run), blended over the current render target. It draws with
// GL directly; the device applies its own state again at its next draw, so the device's state is as
// the sprite found it. Window thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/GlObject.h"
#include "platform/gfx/ShaderProgram.h"
#include "platform/gfx/Types.h"
#include "platform/result.h"

namespace gfx {

class Device;

constexpr unsigned SPRITE_ALPHABLEND = 0x10u;
constexpr unsigned SPRITE_SORT_TEXTURE = 0x20u;

class TextSprite {
public:
    static HRESULT Create(Device& device, std::unique_ptr<TextSprite>* out);
    TextSprite(const TextSprite&) = delete;
    TextSprite& operator=(const TextSprite&) = delete;

    HRESULT Begin(unsigned flags);
    HRESULT Flush(); // draws what was collected
    HRESULT End();

    // A quad in target pixels (Direct3D's: x right, y down) sampling atlas texels
    // [u0, u1) x [v0, v1) of a square single-channel atlas of atlasSize texels.
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
        Color color;
    };
    HRESULT Add(GLuint atlas, int atlasSize, const Quad& quad);
    // A rectangle filled with one colour, in target pixels.
    HRESULT AddRect(const Rect& rect, Color color);

    // What is added from now on is cut to clip (no clip: nothing is cut). Begin removes the clip.
    void SetClip(std::optional<Rect> clip) { clip_ = clip; }
    std::optional<Rect> GetClip() const { return clip_; }

    void OnLostDevice();
    HRESULT OnResetDevice();

private:
    struct Vertex {
        float x, y, u, v;
        Color color;
    };
    struct Batch {
        GLuint atlas;
        int first;
        int count;
    };

    explicit TextSprite(Device& device) : device_(device) {}
    void Push(GLuint atlas, const Vertex& topLeft, const Vertex& bottomRight);

    Device& device_;
    LinkedProgram program_;
    GLint targetSizeLocation_ = -1;
    GlVertexArray vertexArray_;
    GlBuffer buffer_;
    std::size_t bufferCapacity_ = 0; // vertices the GL buffer holds
    std::vector<Vertex> vertices_;   // kept between frames: no allocation once warm
    std::vector<Batch> batches_;
    std::optional<Rect> clip_;
    bool begun_ = false;
};

} // namespace gfx
