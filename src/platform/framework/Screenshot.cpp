// Back-buffer read-back and PNG writing with libpng. GL's row 0 is the bottom one, so rows are
// written from the last to the first to come out upright.
#include "platform/framework/Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include <epoxy/gl.h>
#include <png.h>

namespace framework {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp; this one owns the write and info structures.
class PngWriter {
public:
    // With no handlers given, libpng uses its own, which end an error with a longjmp. A failed
    // allocation leaves a null pointer that Write checks for.
    PngWriter() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png_ != nullptr)
            info_ = png_create_info_struct(png_);
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    // A copy would destroy the same libpng structures twice.
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Rows are given by row(i) for i = 0 (top) .. height-1. Returns false on a libpng failure.
    template <typename RowFn> bool Write(std::FILE* file, int width, int height, RowFn row) {
        if (png_ == nullptr || info_ == nullptr)
            return false;
        // Returns 0 when first called; a libpng error in any call below jumps back here with a
        // nonzero value. The jump runs no destructors, so objects that need one must not be
        // created between here and the failing call.
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_init_io(png_, file);
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png_, info_);
        // A row pointer has to stay valid only until png_write_row returns, so row may refill one
        // buffer for each call.
        for (int y = 0; y < height; ++y)
            png_write_row(png_, row(y));
        png_write_end(png_, nullptr);
        return true;
    }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool WriteRows(const std::string& path, int width, int height, std::string& error,
               const std::function<const std::uint8_t*(int)>& row) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    PngWriter writer;
    bool ok = writer.Write(file.get(), width, height, row);
    // The flush stands first in the condition so that it runs even after a failed encode, and
    // buffered write errors count as failures.
    ok = std::fflush(file.get()) == 0 && ok;
    // release() hands the file over, so the deleter does not close it again. Closing can itself
    // report a failed write, hence the check.
    if (std::fclose(file.release()) != 0 || !ok) {
        error = "cannot write " + path + ": the PNG could not be encoded or stored";
        return false;
    }
    return true;
}

} // namespace

void Screenshot::Capture(int width, int height) {
    // An unusable size leaves the earlier image as it was.
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    // The cast comes first so the product is computed in size_t rather than int.
    rgba_.resize(static_cast<std::size_t>(width) * height * 4);
    GLint oldRead = 0, oldAlignment = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows must be packed tightly to fit the buffer: at an alignment of 8, a width of 3 would take
    // 16 bytes a row instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));
}

bool Screenshot::WritePng(const std::string& path, std::string& error) const {
    if (!HasImage()) {
        error = "cannot write " + path + ": no frame was drawn";
        return false;
    }
    // One RGB row, refilled by the lambda for each line of the picture.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * 3);
    return WriteRows(path, width_, height_, error, [&](int y) {
        // With a height of 480, y = 0 reads stored row 479 and y = 479 reads row 0.
        const std::uint8_t* src =
            rgba_.data() + static_cast<std::size_t>(height_ - 1 - y) * width_ * 4;
        // Three of each four bytes are copied, which drops the alpha.
        for (int x = 0; x < width_; ++x)
            std::memcpy(&row[static_cast<std::size_t>(x) * 3], src + x * 4, 3);
        return row.data();
    });
}

bool WriteRgbPng(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb, std::string& error) {
    // The rows are expected top first without padding, so a 2 by 2 picture must have exactly 12
    // bytes; this keeps the row pointers below inside the vector.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
        error = "cannot write " + path + ": the picture has no pixels or the wrong size";
        return false;
    }
    return WriteRows(path, width, height, error,
                     [&](int y) { return rgb.data() + static_cast<std::size_t>(y) * width * 3; });
}

} // namespace framework
