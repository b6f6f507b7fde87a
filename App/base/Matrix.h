// A 4 x 4 transform in row-vector form: a point (x, y, z, 1) times the matrix,
// so x' = x m11 + y m21 + z m31 + m41. Products read left to right in the order
// the transforms apply: (A * B) applies A first. Angles are in radians; on the
// y-down screen a positive angle turns clockwise.
#pragma once

#include "base/Point.h"

class Matrix final
{
public:
    // The identity.
    Matrix();

    static Matrix Identity() { return Matrix(); }
    static Matrix Translation(float x, float y, float z = 0);
    static Matrix Scaling(float sx, float sy, float sz = 1);
    static Matrix RotationZ(float radians);

    // This transform followed by `other`.
    Matrix operator*(const Matrix& other) const;
    // Appends a translation / scale / rotation after the current transform.
    Matrix& Translate(float x, float y, float z = 0);
    Matrix& Scale(float sx, float sy, float sz = 1);
    Matrix& Rotate(float radians);

    // The 2D part applied to a point.
    Point Transform(float x, float y) const { return Point(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]); }
    // The 2D part without the translation (directions, sizes).
    Point TransformVector(float x, float y) const { return Point(x * m[0] + y * m[4], x * m[1] + y * m[5]); }
    // True when the 2D part is a pure translation.
    bool IsTranslationOnly() const;
    // True when the 2D part is a scale by (sx, sy) plus a translation.
    bool IsScaleAndTranslation(float sx, float sy) const;

    float X() const { return m[12]; }
    float Y() const { return m[13]; }
    float& At(int row, int column) { return m[row * 4 + column]; }
    float At(int row, int column) const { return m[row * 4 + column]; }
    const float* Data() const { return m; }

private:
    float m[16];
};
