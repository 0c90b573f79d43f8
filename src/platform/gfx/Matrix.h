// Matrices in D3DX's conventions (left-handed, row vectors, clip depth 0..1) on GLM. A Matrix holds
// the D3DX matrix M transposed, which has D3DX's memory layout and is what GLSL needs for
// `WorldViewProj * position`; MatrixMultiply(a, b) means "a, then b" as D3DXMatrixMultiply does.
#pragma once

#include <glm/glm.hpp>

namespace gfx {

using Matrix = glm::mat4;

Matrix* MatrixIdentity(Matrix* out);
Matrix* MatrixLookAtLH(Matrix* out, const glm::vec3& eye, const glm::vec3& at, const glm::vec3& up);
Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zNear, float zFar);
Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz);
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z);
Matrix* MatrixMultiply(Matrix* out, const Matrix& a, const Matrix& b);
// A row vector (x, y, z, 1) times the D3DX matrix.
glm::vec4 TransformCoord(const glm::vec3& v, const Matrix& m);

} // namespace gfx
