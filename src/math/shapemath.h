#pragma once

// Geometric tests shared by the bounding volumes, rays and the mesh octree.
// Everything works on plain float arrays: a box as min/max or centre/half
// widths, a plane as four floats (nx, ny, nz, d) with n.p = d and a unit
// normal, matrices column-major 4x4.
namespace shapemath {

// Replaces the box by the axis-aligned box around the box transformed by m
// (per-element extremes; the projective row of m is not used).
void transformAABB(float* min, float* max, const float* m);

// Moves the plane (nx, ny, nz, d) along with the points that a matrix M
// moves, given M^-1: the plane's four-vector (n, -d) times M^-1, with the normal
// made unit length again (a zero normal stays zero). The inner side stays inner.
void transformPlane(float* plane, const float* inverse);

// The common point of three planes. False, with out untouched, when the
// planes do not meet in one point (|n1.(n2 x n3)| <= 1e-6, or not a number).
bool intersect3Planes(const float* p1, const float* p2, const float* p3, float* out);

// Six planes (6 x 4 floats, normals pointing outwards) against a box (min xyz,
// max xyz): 0 outside, 1 crossing a plane, 2 inside.
int intersectionFrustumAABB(const float* planes, const float* box);

// Slab test of a ray against the box of centre and half widths. On a hit, t is
// the entry distance, or the exit distance when the origin lies inside the box.
bool intersectionRayAABB(const float* origin, const float* direction, const float* center,
                         const float* halfWidths, float& t);

}  // namespace shapemath
