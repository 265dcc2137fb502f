#pragma once

#include <cstdint>

// Cellular noise: the distances from a point to its nearest feature points,
// which are scattered with a Poisson-distributed count in every unit cube of
// a scaled lattice.
//
// Writes maxOrder results (maxOrder from 1 to kWorleyMaxOrder) in increasing
// distance: F[i] the distance, delta[i] the feature point minus the sample
// point, ID[i] the feature point's 32-bit identifier. Returns false and
// writes nothing for another maxOrder, or for a point with a NaN or infinite
// coordinate or one whose lattice cube does not fit an int.
constexpr int kWorleyMaxOrder = 5;
bool Worley(const double at[3], int maxOrder, double* F, double (*delta)[3], uint32_t* ID);
