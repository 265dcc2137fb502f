#include "procedural/LocalityQuery.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

LocalityQuery::~LocalityQuery() {
  deleteAll();
}

void LocalityQuery::deleteAll() {
  lqDeleteDatabase(mDatabase);
  mDatabase = nullptr;
  for (lqClientProxy* proxy : mProxies) std::free(proxy);
  mProxies.clear();
  mCount = 0;
}

bool LocalityQuery::init(const Vector3& origin, const Vector3& size, int divx, int divy, int divz) {
  deleteAll();
  mDatabase =
      lqCreateDatabase(origin.x, origin.y, origin.z, size.x, size.y, size.z, divx, divy, divz);
  return mDatabase != nullptr;
}

bool LocalityQuery::reserveProxies(int count) {
  if (static_cast<size_t>(count) <= mProxies.size()) return true;
  try {
    mProxies.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  while (mProxies.size() < static_cast<size_t>(count)) {
    auto* proxy = static_cast<lqClientProxy*>(std::malloc(sizeof(lqClientProxy)));
    if (proxy == nullptr) return false;
    lqInitClientProxy(proxy, static_cast<int>(mProxies.size()) + 1);
    mProxies.push_back(proxy);
  }
  return true;
}

void LocalityQuery::set(const float* positions, int count) {
  if (mDatabase == nullptr || count < 0 || !reserveProxies(count)) return;
  for (int i = 0; i < count; ++i) {
    const float* p = positions + 3 * static_cast<size_t>(i);
    lqUpdateForNewLocation(mDatabase, mProxies[i], p[0], p[1], p[2]);
  }
  for (int i = count; i < mCount; ++i) lqRemoveFromBin(mProxies[i]);
  mCount = count;
}

int LocalityQuery::add(const float* positions, int count) {
  if (mDatabase == nullptr || count < 0 || int64_t{mCount} + count > INT32_MAX) return -1;
  const int first = mCount;
  if (!reserveProxies(first + count)) return -1;
  for (int i = 0; i < count; ++i) {
    const float* p = positions + 3 * static_cast<size_t>(i);
    lqUpdateForNewLocation(mDatabase, mProxies[first + i], p[0], p[1], p[2]);
  }
  mCount = first + count;
  return first;
}

void LocalityQuery::remove(int first, int count) {
  if (mDatabase == nullptr || first < 0 || count < 0 || int64_t{first} + count > mCount) return;
  // From the top of the range down, each removed slot takes the set's last
  // point; the removed proxies end up beyond the count, unlinked, for reuse.
  for (int k = count - 1; k >= 0; --k) {
    const int index = first + k;
    const int last = mCount - 1;
    lqRemoveFromBin(mProxies[index]);
    std::swap(mProxies[index], mProxies[last]);
    mProxies[index]->object = index + 1;
    mProxies[last]->object = last + 1;
    --mCount;
  }
}

const std::vector<int>& LocalityQuery::findInRadius(const float* position, float radius) {
  mFound.clear();
  mResult.clear();
  if (mDatabase == nullptr) return mResult;
  lqMapOverAllObjectsInLocality(
      mDatabase, position[0], position[1], position[2], radius,
      [this](int object, float d2) { mFound.emplace_back(d2, object - 1); });
  std::sort(mFound.begin(), mFound.end());
  mResult.reserve(mFound.size());
  for (const auto& found : mFound) mResult.push_back(found.second);
  return mResult;
}

void LocalityQuery::findInRadius(const float* position, float radius, std::vector<int>& out) {
  out = findInRadius(position, radius);
}

void LocalityQuery::findAllNeighbors(float radius, int maxPerPoint, std::vector<int>& out) {
  out.clear();
  if (mDatabase == nullptr || maxPerPoint == 0) return;
  for (int i = 0; i < mCount; ++i) {
    const lqClientProxy* self = mProxies[i];
    int found = 0;
    lqMapOverAllObjectsInLocality(
        mDatabase, self->x, self->y, self->z, radius, [&](int object, float) {
          if (object == i + 1 || (maxPerPoint >= 0 && found >= maxPerPoint)) return;
          out.push_back(i);
          out.push_back(object - 1);
          ++found;
        });
  }
}

int LocalityQuery::findNearestNeighbor(int index, float radius) const {
  if (mDatabase == nullptr || index < 0 || index >= mCount) return -1;
  const lqClientProxy* self = mProxies[index];
  return lqFindNearestNeighborWithinRadius(mDatabase, self->x, self->y, self->z, radius,
                                           index + 1) -
         1;
}

int LocalityQuery::findNearestNeighbor(const float* position, float radius) const {
  if (mDatabase == nullptr) return -1;
  return lqFindNearestNeighborWithinRadius(mDatabase, position[0], position[1], position[2], radius,
                                           0) -
         1;
}
