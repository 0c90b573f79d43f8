// D3DX matrix helpers over GLM's left-handed, zero-to-one depth variants.
#include "platform/gfx/Matrix.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace gfx {

// Builds, combines and applies transposed D3DX matrices with GLM. The helpers that write a matrix
// also return out, so one call can feed the next.
Matrix* MatrixIdentity(Matrix* out) {
    *out = Matrix(1.0f);
    return out;
}

Matrix* MatrixLookAtLH(Matrix* out, const glm::vec3& eye, const glm::vec3& at,
                       const glm::vec3& up) {
    *out = glm::lookAtLH(eye, at, up);
    return out;
}

// The volume is centred on the view axis: width 800 spans x from -400 to 400. Depth runs from 0 at
// zNear to 1 at zFar.
Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zNear, float zFar) {
    *out = glm::orthoLH_ZO(-width / 2, width / 2, -height / 2, height / 2, zNear, zFar);
    return out;
}

Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz) {
    *out = glm::scale(Matrix(1.0f), glm::vec3(sx, sy, sz));
    return out;
}

Matrix* MatrixTranslation(Matrix* out, float x, float y, float z) {
    *out = glm::translate(Matrix(1.0f), glm::vec3(x, y, z));
    return out;
}

// The product is complete before it is stored, so out may point to a or b.
Matrix* MatrixMultiply(Matrix* out, const Matrix& a, const Matrix& b) {
    *out = b * a; // transposed: (A B)^T = B^T A^T
    return out;
}

// The result is not divided by w, so a projection yields clip coordinates.
glm::vec4 TransformCoord(const glm::vec3& v, const Matrix& m) {
    return m * glm::vec4(v, 1.0f);
}

} // namespace gfx
