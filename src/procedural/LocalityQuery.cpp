#include "procedural/LocalityQuery.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

LocalityQuery::~LocalityQuery() {
  deleteAll();
}

void LocalityQuery::deleteAll() {
  lqDeleteDatabase(mDatabase);
  mDatabase = nullptr;
  for (lqClientProxy* block : mBlocks) std::free(block);
  mBlocks.clear();
  mProxies.clear();
  mCount = 0;
}

bool LocalityQuery::init(const Vector3& origin, const Vector3& size, int divx, int divy, int divz) {
  deleteAll();
  mDatabase =
      lqCreateDatabase(origin.x, origin.y, origin.z, size.x, size.y, size.z, divx, divy, divz);
  return mDatabase != nullptr;
}

namespace {

// The proxies lie in the order of their bins, not of their slots: a loop over
// the slots fetches each proxy this many slots ahead of its use.
constexpr int kAhead = 16;

// The order of the slots when sorted by bin, ties in falling slot order (a
// bin's list starts with its last slot, so that the list is walked forward
// in memory): bins[k] is the bin number of slot k (the "other" list numbered
// last). Sorted by eleven bits of the bin number at a time, as many rounds
// as the largest number needs. False when memory is short.
bool sortByBin(const std::vector<uint32_t>& bins, uint32_t largest, std::vector<uint32_t>& order) {
  constexpr int kBits = 11;
  constexpr uint32_t kMask = (1u << kBits) - 1;
  const size_t n = bins.size();
  std::vector<uint32_t> swap;
  try {
    order.resize(n);
    swap.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t k = 0; k < n; ++k) order[k] = static_cast<uint32_t>(n - 1 - k);
  for (int shift = 0; shift < 32 && (largest >> shift) != 0; shift += kBits) {
    uint32_t start[kMask + 2] = {};
    for (uint32_t k : order) ++start[((bins[k] >> shift) & kMask) + 1];
    for (uint32_t d = 1; d <= kMask + 1; ++d) start[d] += start[d - 1];
    for (uint32_t k : order) swap[start[(bins[k] >> shift) & kMask]++] = k;
    order.swap(swap);
  }
  return true;
}

}  // namespace

bool LocalityQuery::reserveProxies(int count, const float* positions, int firstSlot) {
  const size_t made = mProxies.size();
  if (static_cast<size_t>(count) <= made) return true;
  const size_t n = static_cast<size_t>(count) - made;
  if (n > SIZE_MAX / sizeof(lqClientProxy)) return false;
  try {
    mProxies.reserve(static_cast<size_t>(count));
    mBlocks.reserve(mBlocks.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto* block = static_cast<lqClientProxy*>(std::malloc(n * sizeof(lqClientProxy)));
  if (block == nullptr) return false;
  mBlocks.push_back(block);

  // Without memory to sort, the proxies simply follow the slots.
  std::vector<uint32_t> bins, order;
  bool sorted = false;
  if (n > 1) {
    try {
      bins.resize(n);
    } catch (const std::bad_alloc&) {
      bins.clear();
    }
  }
  if (!bins.empty()) {
    const size_t binCount = static_cast<size_t>(mDatabase->divx) * mDatabase->divy * mDatabase->divz;
    for (size_t k = 0; k < n; ++k) {
      const float* p = positions + 3 * (made + k - static_cast<size_t>(firstSlot));
      lqClientProxy** bin = lqBinForLocation(mDatabase, p[0], p[1], p[2]);
      bins[k] = static_cast<uint32_t>(bin == &mDatabase->other ? binCount : bin - mDatabase->bins);
    }
    sorted = sortByBin(bins, static_cast<uint32_t>(binCount), order);
  }
  for (size_t k = 0; k < n; ++k) {
    const size_t slot = made + (sorted ? order[k] : k);
    lqInitClientProxy(&block[k], static_cast<int>(slot) + 1);
  }
  mProxies.resize(static_cast<size_t>(count));
  for (size_t k = 0; k < n; ++k) mProxies[made + (sorted ? order[k] : k)] = &block[k];
  return true;
}

void LocalityQuery::set(const float* positions, int count) {
  if (mDatabase == nullptr || count < 0 || !reserveProxies(count, positions, 0)) return;
  for (int i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(mProxies[i + kAhead], 1);
    const float* p = positions + 3 * static_cast<size_t>(i);
    lqUpdateForNewLocation(mDatabase, mProxies[i], p[0], p[1], p[2]);
  }
  for (int i = count; i < mCount; ++i) lqRemoveFromBin(mProxies[i]);
  mCount = count;
}

int LocalityQuery::add(const float* positions, int count) {
  if (mDatabase == nullptr || count < 0 || int64_t{mCount} + count > INT32_MAX) return -1;
  const int first = mCount;
  if (!reserveProxies(first + count, positions, first)) return -1;
  for (int i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(mProxies[first + i + kAhead], 1);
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
  // A squared distance found is never negative (nor NaN, nor -0), so its bits
  // order as the float does. Every proxy tested is written; only those
  // within the radius are kept.
  size_t found = 0;
  mFound.resize(std::max<size_t>(mFound.capacity(), 64));
  lqMapOverAllObjectsInLocality(mDatabase, position[0], position[1], position[2], radius,
                                [&](int object, float d2, bool within) {
                                  if (found == mFound.size()) mFound.resize(2 * found + 64);
                                  uint32_t bits;
                                  std::memcpy(&bits, &d2, sizeof bits);
                                  mFound[found] =
                                      uint64_t{bits} << 32 | static_cast<uint32_t>(object - 1);
                                  found += within;
                                });
  mFound.resize(found);
  std::sort(mFound.begin(), mFound.end());
  mResult.reserve(mFound.size());
  for (uint64_t key : mFound) mResult.push_back(static_cast<int>(key & 0xffffffffu));
  return mResult;
}

void LocalityQuery::findInRadius(const float* position, float radius, std::vector<int>& out) {
  out = findInRadius(position, radius);
}

void LocalityQuery::findAllNeighbors(float radius, int maxPerPoint, std::vector<int>& out) {
  out.clear();
  if (mDatabase == nullptr || maxPerPoint == 0) return;
  // Every proxy tested is written past the pairs kept; only the pairs taken
  // are kept.
  size_t kept = 0;
  for (int i = 0; i < mCount; ++i) {
    if (i + 1 < mCount) __builtin_prefetch(mProxies[i + 1]);
    const lqClientProxy* self = mProxies[i];
    int found = 0;
    lqMapOverAllObjectsInLocality(
        mDatabase, self->x, self->y, self->z, radius, [&](int object, float, bool within) {
          if (kept + 2 > out.size()) out.resize(2 * out.size() + 64);
          out[kept] = i;
          out[kept + 1] = object - 1;
          const bool take = within & (object != i + 1) & ((maxPerPoint < 0) | (found < maxPerPoint));
          kept += 2 * static_cast<size_t>(take);
          found += take;
        });
  }
  out.resize(kept);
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
