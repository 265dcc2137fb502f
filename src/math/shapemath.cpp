/*
 * Implements the plane, box and ray tests on raw float arrays, using the vecmath kernels for cross
 * products, dot products and lengths.
 */
#include "math/shapemath.h"

#include <cfloat>
#include <cmath>

#include "math/vecmath.h"

namespace shapemath {

void transformAABB(float* min, float* max, const float* m) {
  float newMin[3] = {m[12], m[13], m[14]};
  float newMax[3] = {m[12], m[13], m[14]};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // For each output axis i, the term from input axis j is smallest at either min or max,
      // depending on its sign. Adding the smaller term to newMin and the larger to newMax gives
      // the tight box. Example: m[0] = -1 and x in [1,2] give a = -1 and b = -2, so newMin gets
      // -2.
      const float a = m[j * 4 + i] * min[j];
      const float b = m[j * 4 + i] * max[j];
      if (a < b) {
        newMin[i] += a;
        newMax[i] += b;
      } else {
        newMin[i] += b;
        newMax[i] += a;
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    min[i] = newMin[i];
    max[i] = newMax[i];
  }
}

void transformPlane(float* plane, const float* inverse) {
  // Negating d turns n.p = d into the four-vector (n, -d) that vanishes on the plane; moved[j] is
  // its dot product with column j of the inverse.
  const float l[4] = {plane[0], plane[1], plane[2], -plane[3]};
  float moved[4];
  for (int j = 0; j < 4; ++j) {
    moved[j] = l[0] * inverse[j * 4] + l[1] * inverse[j * 4 + 1] + l[2] * inverse[j * 4 + 2] +
               l[3] * inverse[j * 4 + 3];
  }
  float length = vecmath_length3(moved[0], moved[1], moved[2]);
  // A zero or NaN length divides by 1 instead.
  if (!(length > 0.0f)) length = 1.0f;
  plane[0] = moved[0] / length;
  plane[1] = moved[1] / length;
  plane[2] = moved[2] / length;
  plane[3] = -moved[3] / length;
}

bool intersect3Planes(const float* p1, const float* p2, const float* p3, float* out) {
  float n23[3], n31[3], n12[3];
  vecmath_cross3(n23, p2, p3);
  vecmath_cross3(n31, p3, p1);
  vecmath_cross3(n12, p1, p2);
  const float det = vecmath_dot3(p1, n23);
  // Written so that a NaN determinant also counts as "no single point".
  if (!(std::fabs(det) > 1e-6f)) return false;
  // Cramer's rule in the form (d1(n2 x n3) + d2(n3 x n1) + d3(n1 x n2)) / det.
  for (int i = 0; i < 3; ++i) out[i] = (p1[3] * n23[i] + p2[3] * n31[i] + p3[3] * n12[i]) / det;
  return true;
}

int intersectionFrustumAABB(const float* planes, const float* box) {
  const float* min = box;
  const float* max = box + 3;
  int result = 2;
  for (int p = 0; p < 6; ++p) {
    const float* plane = planes + p * 4;
    float nearest = 0.0f;
    float farthest = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float n = plane[i];
      if (n >= 0.0f) {
        // nearest and farthest are the box's least and greatest values of n.p, with the corner
        // picked per axis by the sign of the normal.
        nearest += n * min[i];
        farthest += n * max[i];
      } else {
        nearest += n * max[i];
        farthest += n * min[i];
      }
    }
    // If even the lowest corner lies beyond d, the whole box is outside this plane. Example: n =
    // (1,0,0), d = 5 and x in [6,7] give 6 - 5 > 0, so the result is 0.
    if (nearest - plane[3] > 0.0f) return 0;
    if (farthest - plane[3] >= 0.0f) result = 1;
  }
  return result;
}

bool intersectionRayAABB(const float* origin, const float* direction, const float* center,
                         const float* halfWidths, float& t) {
  float tMin = -FLT_MAX;
  float tMax = FLT_MAX;
  for (int a = 0; a < 3; ++a) {
    const float e = center[a] - origin[a];
    const float f = direction[a];
    const float h = halfWidths[a];
    // A ray nearly parallel to this axis (|f| <= 1e-6) misses unless the origin already lies
    // between the slab's faces.
    if (std::fabs(f) > 1e-6f) {
      float t1 = (e + h) / f;
      float t2 = (e - h) / f;
      if (t1 > t2) {
        const float swap = t1;
        t1 = t2;
        t2 = swap;
      }
      if (t1 > tMin) tMin = t1;
      if (t2 < tMax) tMax = t2;
      if (tMin > tMax || tMax < 0.0f) return false;
    } else if (-e - h > 0.0f || -e + h < 0.0f) {
      return false;
    }
  }
  // A negative tMin means the origin is inside the box, so the exit distance is used.
  t = tMin > 0.0f ? tMin : tMax;
  return true;
}

}  // namespace shapemath
