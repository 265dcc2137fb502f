#pragma once

#include <cstdint>
#include <vector>

#include "math/Vector3.h"
#include "procedural/BinLattice.h"
#include "runtime/JAccess.h"
#include "runtime/NativeClass.h"

// Answers proximity questions over a numbered set of points (typically
// particles): which points lie within a radius of a position, sorted by
// distance, and which point is nearest. Points are kept in a bin lattice over
// a box given to init(); points outside the box are still found, only slower.
//
// Until a successful init() every call does nothing and answers nothing
// (-1 for an index, an empty result). Points are numbered 0 to getSize() - 1.
class LocalityQuery : public NativeClass {
  TAVRIN_NATIVE_CLASS(LocalityQuery)

  LocalityQuery() = default;
  ~LocalityQuery() override;

  // Drops every point and makes a new lattice of divx * divy * divz bins over
  // [origin, origin + size). False (and no lattice) for a division below 1, a
  // size that is not positive and finite, a bin count beyond an int, or when
  // memory is short.
  bool init(const Vector3& origin, const Vector3& size, int divx, int divy, int divz);
  bool isReady() const { return mDatabase != nullptr; }

  // The set becomes exactly count points with the given positions (3 floats each).
  void set(const float* positions, int count);
  // Appends count points; answers the index of the first, or -1 when nothing
  // could be added (no lattice, a negative count, a set that would pass the
  // int range, memory short).
  int add(const float* positions, int count);
  // Removes the points first to first + count - 1; the last points of the set
  // take their indices. A range outside the set does nothing.
  void remove(int first, int count);
  int getSize() const { return mCount; }

  // The indices of the points within the radius (squared distance below the
  // radius squared), nearest first; of equally near points the lower index first.
  void findInRadius(const float* position, float radius, std::vector<int>& out);
  // The same into a list kept by this object, valid until the next query.
  const std::vector<int>& findInRadius(const float* position, float radius);
  // For every point, pairs (point, neighbour) appended to out for the other
  // points within the radius, at most maxPerPoint per point (negative: no limit).
  void findAllNeighbors(float radius, int maxPerPoint, std::vector<int>& out);
  // The nearest other point within the radius of point index, or -1.
  int findNearestNeighbor(int index, float radius) const;
  // The nearest point within the radius of a position, or -1.
  int findNearestNeighbor(const float* position, float radius) const;

 private:
  void deleteAll();
  // Makes sure that proxies exist for the first count slots; false when
  // memory is short (nothing is made then). positions holds the points of
  // the slots from firstSlot on: the new proxies are laid out in one block in
  // the order of their bins, so that a bin's list lies close together in
  // memory wherever the points' indices fall.
  bool reserveProxies(int count, const float* positions, int firstSlot);

  lqDB* mDatabase = nullptr;
  std::vector<lqClientProxy*> mProxies;  // one per slot, kept when the set shrinks
  std::vector<lqClientProxy*> mBlocks;   // the storage of the proxies, freed by deleteAll()
  int mCount = 0;
  // Reused by findInRadius: the squared distance's bits above the index, so
  // that the integers sort as (distance, index) pairs would.
  std::vector<uint64_t> mFound;
  std::vector<int> mResult;
};
