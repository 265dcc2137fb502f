#include "procedural/Worley.h"

#include <cmath>

#include "procedural/NoiseTables.h"

// The seed arithmetic is 32-bit unsigned on every ABI: the cube hash and the
// point generator wrap modulo 2^32, and a cube's point count is read from the
// top byte of that 32-bit seed.

namespace {

constexpr double kDensity = 0.398150;
constexpr double kInvDensity = 1.0 / kDensity;
constexpr double kUnit = 1.0 / 4294967296.0;
constexpr double kFar = 999999.9;

inline uint32_t next(uint32_t seed) {
  return 1402024253u * seed + 586950981u;
}

// Cube indices are kept wide so that a neighbour of the last int cube is
// still a plain number; the hash takes them modulo 2^32 as signed values.
inline uint32_t cubeHash(int64_t xi, int64_t yi, int64_t zi) {
  return 702395077u * static_cast<uint32_t>(xi) + 915488749u * static_cast<uint32_t>(yi) +
         2120969693u * static_cast<uint32_t>(zi);
}

struct Result {
  int n;
  const double* p;  // the scaled sample point
  double* F;        // squared distances until the end
  double (*delta)[3];
  uint32_t* ID;
};

// Adds the feature points of one cube, keeping the n nearest in order.
// Ties never displace an earlier entry.
void addSamples(int64_t xi, int64_t yi, int64_t zi, Result& r) {
  uint32_t seed = cubeHash(xi, yi, zi);
  const int count = noisetables::kPoissonCount[seed >> 24];
  seed = next(seed);
  for (int j = 0; j < count; ++j) {
    const uint32_t id = seed;
    seed = next(seed);
    const double fx = (static_cast<double>(seed) + 0.5) * kUnit;
    seed = next(seed);
    const double fy = (static_cast<double>(seed) + 0.5) * kUnit;
    seed = next(seed);
    const double fz = (static_cast<double>(seed) + 0.5) * kUnit;
    seed = next(seed);

    const double dx = static_cast<double>(xi) + fx - r.p[0];
    const double dy = static_cast<double>(yi) + fy - r.p[1];
    const double dz = static_cast<double>(zi) + fz - r.p[2];
    const double d2 = dx * dx + dy * dy + dz * dz;
    if (!(d2 < r.F[r.n - 1])) continue;
    int index = r.n;
    while (index > 0 && d2 < r.F[index - 1]) --index;
    for (int i = r.n - 2; i >= index; --i) {
      r.F[i + 1] = r.F[i];
      r.ID[i + 1] = r.ID[i];
      for (int a = 0; a < 3; ++a) r.delta[i + 1][a] = r.delta[i][a];
    }
    r.F[index] = d2;
    r.ID[index] = id;
    r.delta[index][0] = dx;
    r.delta[index][1] = dy;
    r.delta[index][2] = dz;
  }
}

}  // namespace

bool Worley(const double at[3], int maxOrder, double* F, double (*delta)[3], uint32_t* ID) {
  if (maxOrder < 1 || maxOrder > kWorleyMaxOrder) return false;
  double p[3];
  int64_t c[3];
  for (int a = 0; a < 3; ++a) {
    p[a] = kDensity * at[a];
    const double cube = std::floor(p[a]);
    if (!(cube >= -2147483648.0 && cube <= 2147483647.0)) return false;
    c[a] = static_cast<int64_t>(cube);
  }
  for (int i = 0; i < maxOrder; ++i) {
    F[i] = kFar;
    ID[i] = 0;
    delta[i][0] = delta[i][1] = delta[i][2] = 0.0;
  }
  Result r{maxOrder, p, F, delta, ID};
  const double* last = &F[maxOrder - 1];

  addSamples(c[0], c[1], c[2], r);

  // Squared distances to the near and far faces of the central cube: a
  // neighbour is searched only while it may hold a nearer point.
  double fx = p[0] - static_cast<double>(c[0]);
  double fy = p[1] - static_cast<double>(c[1]);
  double fz = p[2] - static_cast<double>(c[2]);
  const double mx = (1.0 - fx) * (1.0 - fx);
  const double my = (1.0 - fy) * (1.0 - fy);
  const double mz = (1.0 - fz) * (1.0 - fz);
  fx *= fx;
  fy *= fy;
  fz *= fz;

  struct Neighbour {
    int dx, dy, dz;
  };
  // Faces, then edges, then corners, each with the distance test below.
  const Neighbour order[26] = {
      {-1, 0, 0},  {0, -1, 0},  {0, 0, -1}, {1, 0, 0},  {0, 1, 0},    {0, 0, 1},   {-1, -1, 0},
      {-1, 0, -1}, {0, -1, -1}, {1, 1, 0},  {1, 0, 1},  {0, 1, 1},    {-1, 1, 0},  {-1, 0, 1},
      {0, -1, 1},  {1, -1, 0},  {1, 0, -1}, {0, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1},
      {-1, 1, 1},  {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}};
  const double near[3] = {fx, fy, fz};
  const double far[3] = {mx, my, mz};
  for (const Neighbour& n : order) {
    const int step[3] = {n.dx, n.dy, n.dz};
    // The sum runs over the axes in order, left to right.
    double test = 0.0;
    bool first = true;
    for (int a = 0; a < 3; ++a) {
      if (step[a] == 0) continue;
      const double term = step[a] < 0 ? near[a] : far[a];
      test = first ? term : test + term;
      first = false;
    }
    if (test < *last) addSamples(c[0] + n.dx, c[1] + n.dy, c[2] + n.dz, r);
  }

  for (int i = 0; i < maxOrder; ++i) {
    F[i] = std::sqrt(F[i]) * kInvDensity;
    for (int a = 0; a < 3; ++a) delta[i][a] *= kInvDensity;
  }
  return true;
}
