#pragma once

#include <cfloat>
#include <cstddef>
#include <type_traits>

// A proximity database of points: a regular lattice of bins over an
// axis-aligned box, each bin a doubly linked list of client proxies, and one
// more list ("other") for everything outside the box. Moving a point relinks
// its proxy only when its bin changes, so a frame in which every point moves
// costs one bin computation per point.
//
// Every bin index is clamped in floating point before it becomes an int, so
// no position (NaN and infinities included) and no radius can reach outside
// the lattice. NaN positions live in the "other" list and are never within a
// radius.

struct lqClientProxy {
  lqClientProxy* prev;
  lqClientProxy* next;
  lqClientProxy** bin;  // head of the list the proxy is in; null when in none
  int object;           // the client's value; 0 means none
  float x, y, z;        // last position
};

struct lqDB {
  float originx, originy, originz;
  float sizex, sizey, sizez;
  int divx, divy, divz;
  lqClientProxy** bins;  // divx * divy * divz heads, indexed (ix * divy + iy) * divz + iz
  lqClientProxy* other;  // points outside the box
};

// A database over the box [origin, origin + size) with the given divisions;
// null when a division is below 1, the origin is not finite, a size is not
// positive and finite, the bin count overflows an int or memory is short.
lqDB* lqCreateDatabase(float originx, float originy, float originz, float sizex, float sizey,
                       float sizez, int divx, int divy, int divz);
// Frees the bins; the proxies belong to the client, which frees them.
void lqDeleteDatabase(lqDB* db);

// A proxy in no bin, for the client value object.
void lqInitClientProxy(lqClientProxy* proxy, int object);
// The head of the list for a position: its bin, or "other" outside the box.
lqClientProxy** lqBinForLocation(lqDB* db, float x, float y, float z);
// Stores the position and moves the proxy to the front of its new bin's list
// if the bin changed.
void lqUpdateForNewLocation(lqDB* db, lqClientProxy* proxy, float x, float y, float z);
// The same with the bin already known: bin is lqBinForLocation(db, x, y, z).
void lqUpdateForNewLocationInBin(lqClientProxy* proxy, lqClientProxy** bin, float x, float y,
                                 float z);
// Unlinks the proxy from its bin (nothing when it is in none).
void lqRemoveFromBin(lqClientProxy* proxy);

namespace lqdetail {

// The bin coordinate of v on an axis, clamped to [0, div - 1] while still a float.
inline int cell(float v, float origin, float size, int div) {
  const float f = (v - origin) / size * static_cast<float>(div);
  if (!(f >= 0.0f)) return 0;
  if (!(f < static_cast<float>(div))) return div - 1;
  return static_cast<int>(f);
}

// Hands a proxy to the function when it lies within the radius. A function
// that takes a third argument (whether the proxy is within) sees every proxy,
// so that it can take or leave it without a branch.
template <class Function>
inline void offer(Function& function, int object, float d2, float r2) {
  if constexpr (std::is_invocable_v<Function&, int, float, bool>) {
    function(object, d2, d2 < r2);
  } else {
    if (d2 < r2) function(object, d2);
  }
}

template <class Function>
inline void visitList(const lqClientProxy* proxy, float x, float y, float z, float r2,
                      Function& function) {
  for (; proxy != nullptr; proxy = proxy->next) {
    const float dx = proxy->x - x;
    const float dy = proxy->y - y;
    const float dz = proxy->z - z;
    offer(function, proxy->object, dx * dx + dy * dy + dz * dz, r2);
  }
}

}  // namespace lqdetail

namespace lqdetail {

// Walks up to kLists bin lists side by side, one proxy of each per round: the
// next proxy of one list is fetched while the others are visited, instead of
// each list waiting for its own proxies one after another.
class Walk {
 public:
  static constexpr int kLists = 32;
  bool full() const { return mCount == kLists; }
  // The first lines of the list are fetched now, while the rest of the
  // query's bins are gathered: a client that lays a bin's proxies out one
  // after another in list order has them arriving together.
  void add(const lqClientProxy* head) {
    __builtin_prefetch(head);
    __builtin_prefetch(reinterpret_cast<const char*>(head) + 64);
    mLists[mCount++] = head;
  }

  template <class Function>
  void run(float x, float y, float z, float r2, Function& function) {
    while (mCount > 0) {
      int kept = 0;
      for (int k = 0; k < mCount; ++k) {
        const lqClientProxy* proxy = mLists[k];
        const float dx = proxy->x - x;
        const float dy = proxy->y - y;
        const float dz = proxy->z - z;
        offer(function, proxy->object, dx * dx + dy * dy + dz * dz, r2);
        // Kept without a branch: whether a list ends is hard to foresee.
        const lqClientProxy* next = proxy->next;
        mLists[kept] = next;
        kept += next != nullptr;
      }
      mCount = kept;
    }
  }

 private:
  const lqClientProxy* mLists[kLists];
  int mCount = 0;
};

// Bins whose box lies farther from the query point than the radius are
// skipped. The box of a bin is widened by the rounding that bin coordinates
// may carry, and the test keeps a margin over float squared distances, so a
// skipped bin never holds a point that the distance test would accept.
constexpr int kCullSpan = 64;  // bins per axis up to which skipping is worked out

inline bool binDistances(float p, float origin, float size, int div, int first, int last,
                         double* out) {
  if (last - first >= kCullSpan) return false;
  const double width = static_cast<double>(size) / div;
  const double slack = (1e-6 * div + 1e-6) * width;
  for (int i = first; i <= last; ++i) {
    const double lo = origin + i * width - slack;
    const double hi = origin + (i + 1) * width + slack;
    const double d = p < lo ? lo - p : p > hi ? p - hi : 0.0;
    out[i - first] = d * d;
  }
  return true;
}

}  // namespace lqdetail

// Calls function(object, squaredDistance) for every proxy whose squared
// distance from (x, y, z) is below radius squared (or, for a function taking
// three arguments, function(object, squaredDistance, within) for every proxy
// tested, within telling whether it is below). Nothing is found for a NaN
// or infinite position or a NaN or negative radius.
template <class Function>
void lqMapOverAllObjectsInLocality(const lqDB* db, float x, float y, float z, float radius,
                                   Function&& function) {
  using lqdetail::cell;
  if (!(radius >= 0.0f)) return;
  if (!(x - x == 0.0f && y - y == 0.0f && z - z == 0.0f)) return;  // NaN or infinite
  const float r2 = radius * radius;
  const float p[3] = {x, y, z};
  const float lo[3] = {x - radius, y - radius, z - radius};
  const float hi[3] = {x + radius, y + radius, z + radius};
  const float origin[3] = {db->originx, db->originy, db->originz};
  const float size[3] = {db->sizex, db->sizey, db->sizez};
  const int div[3] = {db->divx, db->divy, db->divz};

  // A point outside the box can only be found when the query box reaches
  // beyond the grid on some side; the test is made on coordinates, not bins.
  bool other = false;
  bool misses = false;
  int first[3], last[3];
  for (int a = 0; a < 3; ++a) {
    const float end = origin[a] + size[a];
    if (!(lo[a] >= origin[a]) || !(hi[a] < end)) other = true;
    if (hi[a] < origin[a] || !(lo[a] < end)) misses = true;
    first[a] = cell(lo[a], origin[a], size[a], div[a]);
    last[a] = cell(hi[a], origin[a], size[a], div[a]);
  }
  if (!misses) {
    lqdetail::Walk walk;
    double near[3][lqdetail::kCullSpan];
    bool cull = r2 < FLT_MAX;
    for (int a = 0; a < 3 && cull; ++a)
      cull = lqdetail::binDistances(p[a], origin[a], size[a], div[a], first[a], last[a], near[a]);
    const double limit = cull ? static_cast<double>(r2) * (1.0 + 1e-5) + 1e-37 : 0.0;
    for (int ix = first[0]; ix <= last[0]; ++ix) {
      const double dx = cull ? near[0][ix - first[0]] : 0.0;
      if (cull && dx > limit) continue;
      for (int iy = first[1]; iy <= last[1]; ++iy) {
        const double dxy = cull ? dx + near[1][iy - first[1]] : 0.0;
        if (cull && dxy > limit) continue;
        lqClientProxy* const* row = db->bins + (static_cast<size_t>(ix) * div[1] + iy) * div[2];
        for (int iz = first[2]; iz <= last[2]; ++iz) {
          if (row[iz] == nullptr || (cull && dxy + near[2][iz - first[2]] > limit)) continue;
          if (walk.full()) walk.run(x, y, z, r2, function);
          walk.add(row[iz]);
        }
      }
    }
    walk.run(x, y, z, r2, function);
  }
  if (other || misses) lqdetail::visitList(db->other, x, y, z, r2, function);
}

// The object nearest to (x, y, z) within the radius, skipping the object
// ignore; 0 when there is none. Of equally near objects the first visited wins.
int lqFindNearestNeighborWithinRadius(const lqDB* db, float x, float y, float z, float radius,
                                      int ignore);
