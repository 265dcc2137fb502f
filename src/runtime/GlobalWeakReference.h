#pragma once

#include <jni.h>

#include <cstdint>
#include <vector>

#include "runtime/JavaObject.h"
#include "runtime/Mutex.h"

// Slot storage for weak links to Java peers: Java arrays of 1024
// WeakReferences, one global reference per array instead of one per object.
// A handle is (chunk << 16) | slot; handle 0 is never handed out.
class IndicesHolder {
 public:
  static constexpr int kChunkLength = 1024;

  IndicesHolder(JNIEnv* env, jclass weakReferenceClass);
  // The slot's handle, or 0 when no slot could be made.
  int64_t addObject(JNIEnv* env, jobject object);
  // The WeakReference in the slot as a local reference; null for an empty
  // slot or a handle that names no slot.
  jobject getObject(JNIEnv* env, int64_t handle) const;
  // Empties the slot and queues it for reuse; a handle that names no slot, or
  // a slot that is already empty, changes nothing.
  void removeObject(JNIEnv* env, int64_t handle);
  void release(JNIEnv* env);

  int chunkCount() const { return static_cast<int>(mChunks.size()); }
  int freeSlotCount() const { return static_cast<int>(mFreeSlots.size()); }

 private:
  struct Chunk {
    JavaObject mArray;  // WeakReference[kChunkLength]
    int mLength;
  };
  jobjectArray chunkArray(int64_t handle, int* slot) const;

  jclass mWeakReferenceClass;
  std::vector<Chunk> mChunks;
  std::vector<uint32_t> mFreeSlots;  // (chunk << 16) | slot; the last is reused first
};

// Process-wide weak-link table; every operation holds mMutex throughout.
class GlobalWeakReference {
 public:
  static int64_t addWeakRef(jobject object);
  static jobject getHardRef(int64_t handle);
  static void removeWeakRef(int64_t handle);
  // A second handle on the same WeakReference, or -1 when the slot is empty.
  static int64_t duplicateWeakRef(int64_t handle);

  // Table figures for tests; 0 while the library is not loaded.
  static int chunkCount();
  static int freeSlotCount();

  static Mutex mMutex;
};
