// One owner for each GL name: a move-only wrapper that deletes the name on the window thread when
// it goes away. reset() twice is harmless and leaves 0.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace gfx {

// Ties GL names and fence syncs to object lifetime, so what an owner holds is deleted when the
// owner is destroyed, reset or assigned over. The deleting function is a template parameter, so an
// owner stores just the name, and owners of different kinds are different types that cannot be
// mixed up. A moved-from owner holds 0, or null for a fence, which reset skips. The GL context
// must be current wherever an owner that holds something goes away.
template <void (*Delete)(GLuint)> class GlObject {
public:
    GlObject() = default;
    explicit GlObject(GLuint name) : name_(name) {}
    ~GlObject() { reset(); }
    GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        if (this != &other) {
            // The source gives up the name before reset stores it here, so the two owners never
            // hold it at once.
            reset(std::exchange(other.name_, 0));
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void reset(GLuint name = 0) {
        if (name_ != 0) {
            Delete(name_);
        }
        name_ = name;
    }

private:
    GLuint name_ = 0;
};

namespace gldelete {
// GL deletes these kinds through a count and an array, so the parameter's address serves as an
// array of one; programs and shaders are deleted by name directly.
inline void Texture(GLuint n) {
    glDeleteTextures(1, &n);
}
inline void Buffer(GLuint n) {
    glDeleteBuffers(1, &n);
}
inline void Framebuffer(GLuint n) {
    glDeleteFramebuffers(1, &n);
}
inline void Renderbuffer(GLuint n) {
    glDeleteRenderbuffers(1, &n);
}
inline void VertexArray(GLuint n) {
    glDeleteVertexArrays(1, &n);
}
inline void Sampler(GLuint n) {
    glDeleteSamplers(1, &n);
}
inline void Program(GLuint n) {
    glDeleteProgram(n);
}
inline void Shader(GLuint n) {
    glDeleteShader(n);
}
} // namespace gldelete

using GlTexture = GlObject<gldelete::Texture>;
using GlBuffer = GlObject<gldelete::Buffer>;
using GlFramebuffer = GlObject<gldelete::Framebuffer>;
using GlRenderbuffer = GlObject<gldelete::Renderbuffer>;
using GlVertexArray = GlObject<gldelete::VertexArray>;
using GlSampler = GlObject<gldelete::Sampler>;
using GlProgram = GlObject<gldelete::Program>;
using GlShader = GlObject<gldelete::Shader>;

// A fence sync object, likewise.
class GlFence {
public:
    GlFence() = default;
    ~GlFence() { reset(); }
    GlFence(GlFence&& other) noexcept : sync_(std::exchange(other.sync_, nullptr)) {}
    GlFence& operator=(GlFence&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.sync_, nullptr));
        }
        return *this;
    }
    GlFence(const GlFence&) = delete;
    GlFence& operator=(const GlFence&) = delete;

    GLsync get() const { return sync_; }
    explicit operator bool() const { return sync_ != nullptr; }
    void reset(GLsync sync = nullptr) {
        if (sync_ != nullptr) {
            glDeleteSync(sync_);
        }
        sync_ = sync;
    }

private:
    GLsync sync_ = nullptr;
};

} // namespace gfx
