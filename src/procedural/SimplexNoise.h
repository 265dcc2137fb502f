#pragma once

// Simplex noise in one to four dimensions with its analytic derivatives.
// Each function returns the noise value, in [-1, 1]; the partial derivatives
// are written only when every derivative pointer of the call is non-null.
//
// Input that is NaN or infinite, or whose skewed floor does not fit an int,
// gives 0 and 0 derivatives.

float sdnoise1(float x, float* dx);
float sdnoise2(float x, float y, float* dx, float* dy);
float sdnoise3(float x, float y, float z, float* dx, float* dy, float* dz);
float sdnoise4(float x, float y, float z, float w, float* dx, float* dy, float* dz, float* dw);
