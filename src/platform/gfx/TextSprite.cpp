// The sprite batch: vertex collection with clipping on the CPU (so a clip never splits a batch),
// one upload, one draw per atlas run.
#include "platform/gfx/TextSprite.h"

#include <algorithm>

#include "platform/gfx/D3dConventions.h"
#include "platform/gfx/Device.h"

namespace gfx {

namespace {

// Texture coordinates of filled rectangles: below 0, where no glyph lies.
constexpr float kSolidU = -1.0f;

// Not complete by itself: OnResetDevice puts the version line and the GLSL of lumivex_PixelToClip
// in front. One vec4 carries the position in xy and the atlas coordinates in zw.
constexpr const char* kVertexMain = R"(
uniform vec2 lumivex_TargetSize;
in vec4 inPosition;
in vec4 inDiffuse;
out vec2 uv;
out vec4 colour;
void main() {
    gl_Position = lumivex_PixelToClip(inPosition.xy, lumivex_TargetSize);
    uv = inPosition.zw;
    colour = inDiffuse;
}
)";

// A negative u means a filled rectangle with full coverage; otherwise the atlas's red channel is
// the coverage. It scales alpha only, so the blending in Flush softens the glyph edges.
constexpr const char* kFragmentStage = R"(#version 330 core
uniform sampler2D lumivex_Atlas;
in vec2 uv;
in vec4 colour;
out vec4 fragColour;
void main() {
    float coverage = uv.x < 0.0 ? 1.0 : texture(lumivex_Atlas, uv).r;
    fragColour = vec4(colour.rgb, colour.a * coverage);
}
)";

} // namespace

HRESULT TextSprite::Create(Device& device, std::unique_ptr<TextSprite>* out) {
    if (out == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    out->reset();
    std::unique_ptr<TextSprite> sprite(new TextSprite(device));
    const HRESULT hr = sprite->OnResetDevice();
    if (SUCCEEDED(hr)) {
        *out = std::move(sprite);
    }
    return hr;
}

// Also the last step of Create. OnLostDevice drops all GL objects together, so a live program
// means the others exist too and a repeated call does nothing.
HRESULT TextSprite::OnResetDevice() {
    if (program_.program) {
        return S_OK;
    }
    std::string log;
    const std::string vertexStage =
        std::string("#version 330 core\n") + conventions::kPixelToClipGlsl + kVertexMain;
    HRESULT hr = BuildProgram(vertexStage, kFragmentStage, &program_, &log);
    if (FAILED(hr)) {
        return hr;
    }
    targetSizeLocation_ = glGetUniformLocation(program_.program.get(), "lumivex_TargetSize");
    // glUniform1i writes to the program in use, so it must be current here. Unit 0 is the one
    // Flush binds the atlases to.
    glUseProgram(program_.program.get());
    glUniform1i(glGetUniformLocation(program_.program.get(), "lumivex_Atlas"), 0);
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    vertexArray_.reset(name);
    glGenBuffers(1, &name);
    buffer_.reset(name);
    // The new buffer has no storage yet; 0 makes the first Flush that draws allocate it.
    bufferCapacity_ = 0;
    glBindVertexArray(vertexArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    // x, y, u, v as one vec4; the colour's bytes are B, G, R, A.
    glEnableVertexAttribArray(ATTRIB_POSITION);
    glVertexAttribPointer(ATTRIB_POSITION, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(ATTRIB_DIFFUSE);
    // GL_BGRA in place of a component count makes GL deliver the bytes as r, g, b, a. It is
    // allowed only for normalized attributes, hence GL_TRUE.
    glVertexAttribPointer(ATTRIB_DIFFUSE, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return S_OK;
}

// An open batch is dropped too: adding, Flush and End then fail until a new Begin, which needs
// OnResetDevice first.
void TextSprite::OnLostDevice() {
    buffer_.reset();
    vertexArray_.reset();
    program_.program.reset();
    bufferCapacity_ = 0;
    vertices_.clear();
    batches_.clear();
    begun_ = false;
}

// The flags change nothing here: Flush sets up blending itself and draws in the order of adding.
HRESULT TextSprite::Begin(unsigned) {
    if (begun_ || !program_.program) {
        return D3DERR_INVALIDCALL;
    }
    begun_ = true;
    clip_.reset();
    vertices_.clear();
    batches_.clear();
    return S_OK;
}

// Atlas 0 marks a run of rectangles only: the next atlas takes it over.
void TextSprite::Push(GLuint atlas, const Vertex& a, const Vertex& c) {
    // For example, a rectangle, a quad of atlas 5, a rectangle and a quad of atlas 7 make two
    // batches: the first opens with atlas 0, becomes 5 and takes the second rectangle, 18 vertices
    // in all; the second starts at vertex 18.
    if (batches_.empty() || (atlas != 0 && batches_.back().atlas != atlas)) {
        if (!batches_.empty() && batches_.back().atlas == 0) {
            batches_.back().atlas = atlas;
        } else {
            batches_.push_back({atlas, static_cast<int>(vertices_.size()), 0});
        }
    }
    const Vertex b{c.x, a.y, c.u, a.v, a.color};
    const Vertex d{a.x, c.y, a.u, c.v, a.color};
    for (const Vertex& v : {a, b, c, a, c, d}) {
        vertices_.push_back(v);
    }
    batches_.back().count += 6;
}

HRESULT TextSprite::Add(GLuint atlas, int atlasSize, const Quad& q) {
    if (!begun_ || atlasSize <= 0 || atlas == 0) {
        return D3DERR_INVALIDCALL;
    }
    // Texels become 0 to 1 coordinates: texel 64 of a 256-texel atlas is 0.25.
    const float s = 1.0f / static_cast<float>(atlasSize);
    Vertex a{q.x0, q.y0, q.u0 * s, q.v0 * s, q.color};
    Vertex c{q.x1, q.y1, q.u1 * s, q.v1 * s, q.color};
    if (clip_) {
        // Cut the quad and its texture coordinates alike: the quads are axis-aligned.
        const float x0 = std::max(a.x, static_cast<float>(clip_->left));
        const float y0 = std::max(a.y, static_cast<float>(clip_->top));
        const float x1 = std::min(c.x, static_cast<float>(clip_->right));
        const float y1 = std::min(c.y, static_cast<float>(clip_->bottom));
        // This also catches a quad without width or height, so the divisions below never divide by
        // zero.
        if (x0 >= x1 || y0 >= y1) {
            return S_OK;
        }
        const float du = (c.u - a.u) / (c.x - a.x);
        const float dv = (c.v - a.v) / (c.y - a.y);
        // With x from 10 to 20, u from 0.2 to 0.4 and a clip starting at 15, du is 0.02 and the
        // new left u is 0.3. Both slopes are taken before a and c change.
        a = {x0, y0, a.u + (x0 - a.x) * du, a.v + (y0 - a.y) * dv, q.color};
        c = {x1, y1, c.u - (c.x - x1) * du, c.v - (c.y - y1) * dv, q.color};
    }
    Push(atlas, a, c);
    return S_OK;
}

HRESULT TextSprite::AddRect(const Rect& rect, Color color) {
    if (!begun_) {
        return D3DERR_INVALIDCALL;
    }
    const Rect r = clip_ ? Intersect(rect, *clip_) : rect;
    if (r.right <= r.left || r.bottom <= r.top) {
        return S_OK;
    }
    // Both corners have the same u, so it stays negative over the whole rectangle.
    Push(0, {static_cast<float>(r.left), static_cast<float>(r.top), kSolidU, 0.0f, color},
         {static_cast<float>(r.right), static_cast<float>(r.bottom), kSolidU, 0.0f, color});
    return S_OK;
}

// May run several times in one batch: it empties the lists but leaves begun_ and the clip alone.
HRESULT TextSprite::Flush() {
    if (!begun_) {
        return D3DERR_INVALIDCALL;
    }
    if (vertices_.empty()) {
        return S_OK;
    }
    int width = 0;
    int height = 0;
    const HRESULT hr = device_.BindRenderTarget(&width, &height);
    if (FAILED(hr)) {
        // The collected vertices stay for another Flush; the next Begin discards them.
        return hr;
    }
    glBindVertexArray(vertexArray_.get());
    // A vertex array does not record this binding, and the uploads below need it.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    if (vertices_.size() > bufferCapacity_) {
        // Taking the vector's capacity instead of its size lets the GL buffer grow in the vector's
        // steps, not with every slightly longer frame.
        bufferCapacity_ = vertices_.capacity();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_ * sizeof(Vertex)),
                     nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                    vertices_.data());
    glUseProgram(program_.program.get());
    glUniform2f(targetSizeLocation_, static_cast<float>(width), static_cast<float>(height));
    conventions::Apply(program_.conventionsLocation, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5
    // * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    // A sampler object left on the unit would override the atlas texture's own filtering.
    glBindSampler(0, 0);
    for (const Batch& batch : batches_) {
        glBindTexture(GL_TEXTURE_2D, batch.atlas);
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    }
    glBindVertexArray(0);
    vertices_.clear();
    batches_.clear();
    return S_OK;
}

HRESULT TextSprite::End() {
    const HRESULT hr = Flush();
    // Cleared even when Flush fails, so a new Begin is possible.
    begun_ = false;
    return hr;
}

} // namespace gfx
