/*
 * Implements the non-template part of the bin lattice: creating and freeing the database, finding
 * the list head for a position, and linking and unlinking proxies in those doubly linked lists.
 * lqUpdateForNewLocation finds the bin and hands over to lqUpdateForNewLocationInBin. The
 * nearest-neighbour search drives lqMapOverAllObjectsInLocality with a three-argument callback. A
 * proxy must go through lqInitClientProxy before its first update so that its bin is null.
 */
#include "procedural/BinLattice.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

lqDB* lqCreateDatabase(float originx, float originy, float originz, float sizex, float sizey,
                       float sizez, int divx, int divy, int divz) {
  const float origin[3] = {originx, originy, originz};
  const float size[3] = {sizex, sizey, sizez};
  for (int a = 0; a < 3; ++a) {
    // Written as !(size > 0) so that a NaN size is rejected along with zero and negative sizes.
    if (!std::isfinite(origin[a]) || !(size[a] > 0.0f) || !std::isfinite(size[a])) return nullptr;
  }
  if (divx < 1 || divy < 1 || divz < 1) return nullptr;
  // Checked one factor at a time: three ints can overflow even 64 bits.
  const int64_t columns = int64_t{divx} * divy;
  if (columns > INT32_MAX) return nullptr;
  const int64_t bins = columns * divz;
  // For example, 2000 divisions on each axis give 4,000,000 columns, which passes, but
  // 8,000,000,000 bins, which fails here.
  if (bins > INT32_MAX) return nullptr;

  lqDB* db = static_cast<lqDB*>(std::malloc(sizeof(lqDB)));
  if (db == nullptr) return nullptr;
  // calloc: a large lattice costs no memory until its bins are used.
  db->bins = static_cast<lqClientProxy**>(std::calloc(static_cast<size_t>(bins), sizeof(void*)));
  if (db->bins == nullptr) {
    std::free(db);
    return nullptr;
  }
  db->originx = originx;
  db->originy = originy;
  db->originz = originz;
  db->sizex = sizex;
  db->sizey = sizey;
  db->sizez = sizez;
  db->divx = divx;
  db->divy = divy;
  db->divz = divz;
  db->other = nullptr;
  return db;
}

void lqDeleteDatabase(lqDB* db) {
  if (db == nullptr) return;
  std::free(db->bins);
  std::free(db);
}

void lqInitClientProxy(lqClientProxy* proxy, int object) {
  proxy->prev = nullptr;
  proxy->next = nullptr;
  proxy->bin = nullptr;
  proxy->object = object;
  proxy->x = proxy->y = proxy->z = 0.0f;
}

lqClientProxy** lqBinForLocation(lqDB* db, float x, float y, float z) {
  using lqdetail::cell;
  // Written so that NaN fails the test and goes to "other".
  if (!(x >= db->originx && x < db->originx + db->sizex && y >= db->originy &&
        y < db->originy + db->sizey && z >= db->originz && z < db->originz + db->sizez)) {
    // Every point outside the box, and every NaN position, shares this one list.
    return &db->other;
  }
  const int ix = cell(x, db->originx, db->sizex, db->divx);
  const int iy = cell(y, db->originy, db->sizey, db->divy);
  const int iz = cell(z, db->originz, db->sizez, db->divz);
  // For example, with divy 3 and divz 4, the cell (1, 2, 3) gives (1 * 3 + 2) * 4 + 3 = 23.
  return &db->bins[(static_cast<size_t>(ix) * db->divy + iy) * db->divz + iz];
}

void lqRemoveFromBin(lqClientProxy* proxy) {
  if (proxy->bin == nullptr) return;
  // When the proxy is the head, the head advances to its successor.
  if (*proxy->bin == proxy) *proxy->bin = proxy->next;
  if (proxy->prev != nullptr) proxy->prev->next = proxy->next;
  if (proxy->next != nullptr) proxy->next->prev = proxy->prev;
  proxy->prev = nullptr;
  proxy->next = nullptr;
  proxy->bin = nullptr;
}

void lqUpdateForNewLocation(lqDB* db, lqClientProxy* proxy, float x, float y, float z) {
  lqUpdateForNewLocationInBin(proxy, lqBinForLocation(db, x, y, z), x, y, z);
}

void lqUpdateForNewLocationInBin(lqClientProxy* proxy, lqClientProxy** bin, float x, float y,
                                 float z) {
  proxy->x = x;
  proxy->y = y;
  proxy->z = z;
  // Staying in the same list needs only the new position, which keeps a frame of small moves
  // cheap.
  if (bin == proxy->bin) return;
  lqRemoveFromBin(proxy);
  proxy->prev = nullptr;
  proxy->next = *bin;
  if (*bin != nullptr) (*bin)->prev = proxy;
  *bin = proxy;
  proxy->bin = bin;
}

int lqFindNearestNeighborWithinRadius(const lqDB* db, float x, float y, float z, float radius,
                                      int ignore) {
  int nearest = 0;
  float best = FLT_MAX;
  lqMapOverAllObjectsInLocality(db, x, y, z, radius, [&](int object, float d2, bool within) {
    // & instead of && avoids branches. The strict < keeps the first-visited object when distances
    // tie.
    const bool better = within & (object != ignore) & (d2 < best);
    best = better ? d2 : best;
    nearest = better ? object : nearest;
  });
  return nearest;
}
