/*
 * A 16-float row-major matrix with factories for translation, scale and z-rotation, a full 4 x 4
 * product, and chaining helpers that multiply on the right. Tests of the 2D part use a 1e-5
 * tolerance.
 */
#include "base/Matrix.h"

#include <cmath>

namespace
{
bool Near(float a, float b) { return std::fabs(a - b) < 1e-5f; }
} // namespace

Matrix::Matrix()
{
    // i % 5 == 0 selects indices 0, 5, 10 and 15, the diagonal.
    for (int i = 0; i < 16; i++) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

Matrix Matrix::Translation(float x, float y, float z)
{
    Matrix r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Matrix Matrix::Scaling(float sx, float sy, float sz)
{
    Matrix r;
    r.m[0] = sx;
    r.m[5] = sy;
    r.m[10] = sz;
    return r;
}

Matrix Matrix::RotationZ(float radians)
{
    Matrix r;
    float c = std::cos(radians), s = std::sin(radians);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

Matrix Matrix::operator*(const Matrix& o) const
{
    Matrix r;
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++)
        {
            float sum = 0;
            // Because points are row vectors, p * (A * B) equals (p * A) * B.
            for (int k = 0; k < 4; k++) sum += m[row * 4 + k] * o.m[k * 4 + col];
            r.m[row * 4 + col] = sum;
        }
    return r;
}

Matrix& Matrix::Translate(float x, float y, float z) { return *this = *this * Translation(x, y, z); }
Matrix& Matrix::Scale(float sx, float sy, float sz) { return *this = *this * Scaling(sx, sy, sz); }
Matrix& Matrix::Rotate(float radians) { return *this = *this * RotationZ(radians); }

bool Matrix::IsTranslationOnly() const { return IsScaleAndTranslation(1, 1); }

bool Matrix::IsScaleAndTranslation(float sx, float sy) const
{
    return Near(m[0], sx) && Near(m[5], sy) && Near(m[1], 0) && Near(m[4], 0);
}
