#pragma once

// The fixed tables of the noise functions. The noise has no seed: these
// tables make every result a fixed function of its input.
namespace noisetables {

// The 256-entry permutation, stored twice (entry i + 256 = entry i).
extern const unsigned char kPerm[512];
// Gradients of simplex noise in 2D, 3D and 4D.
extern const float kGrad2[8][2];
extern const float kGrad3[16][3];
extern const float kGrad4[32][4];
// Corner ranking of the 4D simplex, indexed by the six pairwise comparisons.
extern const unsigned char kSimplex4[64][4];
// The two gradient sets that flow noise turns between in 3D.
extern const float kGrad3U[16][3];
extern const float kGrad3V[16][3];
// Number of cellular feature points in a cube, by the top byte of its seed.
extern const unsigned char kPoissonCount[256];

}  // namespace noisetables
