#pragma once

// Flow noise: simplex noise whose gradients turn by an angle (radians), in 2D
// and 3D, with its analytic derivatives with respect to the position at that
// angle. Animating the angle makes the noise swirl rather than slide. The
// derivatives are written only when every derivative pointer is non-null.
//
// Input that is NaN or infinite, or whose skewed floor does not fit an int,
// gives 0 and 0 derivatives.

float srdnoise2(float x, float y, float angle, float* dx, float* dy);
float srdnoise3(float x, float y, float z, float angle, float* dx, float* dy, float* dz);

// The same with the angle's sine and cosine given, for a batch at one angle.
float srdnoise2(float x, float y, float sinAngle, float cosAngle, float* dx, float* dy);
float srdnoise3(float x, float y, float z, float sinAngle, float cosAngle, float* dx, float* dy,
                float* dz);

// The sine and cosine that the flow noise turns by, for an angle.
void flowRotation(float angle, float& sinAngle, float& cosAngle);
