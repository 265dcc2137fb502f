/*
 * Keeps weak links to Java objects as java.lang.ref.WeakReference objects stored in chunked Java
 * arrays, so the table holds one JavaObject per chunk rather than a reference per object. A handle
 * packs the chunk index into bits 16 to 31 and the slot into bits 0 to 15, and freed slots are
 * reused most recent first. Each GlobalWeakReference operation takes the one static mutex and
 * works only after onLoad built the holder and while no exception is pending. Otherwise it answers
 * 0, null or -1.
 */
#include "runtime/GlobalWeakReference.h"

#include "runtime/JClassRef.h"
#include "runtime/bootstrap.h"

Mutex GlobalWeakReference::mMutex;

namespace {

JClassRef sWeakReference;
jmethodID sConstructor;
jmethodID sGet;
IndicesHolder* sHolder;

void onLoad(JNIEnv* env) {
  // The holder is built under the same mutex that the table operations take.
  MutexLock lock(GlobalWeakReference::mMutex);
  if (!sWeakReference.load(env, "java/lang/ref/WeakReference")) return;
  sConstructor = sWeakReference.method(env, "<init>", "(Ljava/lang/Object;)V");
  sGet = sWeakReference.method(env, "get", "()Ljava/lang/Object;");
  sHolder = new IndicesHolder(env, sWeakReference.get());
}

void onDestroy(JNIEnv* env) {
  MutexLock lock(GlobalWeakReference::mMutex);
  if (sHolder != nullptr) {
    // The holder goes first, while the WeakReference class it was given is still held.
    sHolder->release(env);
    delete sHolder;
    sHolder = nullptr;
  }
  sWeakReference.release(env);
}

const int sHandlers =
    bootstrap::registerOnLoadHandler(onLoad) + bootstrap::registerOnDestroyHandler(onDestroy);

// The environment for a table operation, or null when it cannot run now.
JNIEnv* usableEnv() {
  // sHolder is null before onLoad and after onDestroy.
  if (sHolder == nullptr) return nullptr;
  JNIEnv* env = bootstrap::getEnv();
  return env && !env->ExceptionCheck() ? env : nullptr;
}

}  // namespace

IndicesHolder::IndicesHolder(JNIEnv*, jclass weakReferenceClass)
    : mWeakReferenceClass(weakReferenceClass) {}

jobjectArray IndicesHolder::chunkArray(int64_t handle, int* slot) const {
  // Handle 0x00020005 gives chunk 2, slot 5. Zero, negative and over-32-bit handles, and slots
  // past the chunk's length, get null.
  if (handle <= 0 || handle > 0xFFFFFFFFLL) return nullptr;
  size_t chunk = static_cast<size_t>(handle >> 16);
  *slot = static_cast<int>(handle & 0xFFFF);
  if (chunk >= mChunks.size() || *slot >= mChunks[chunk].mLength) return nullptr;
  return static_cast<jobjectArray>(mChunks[chunk].mArray.get());
}

int64_t IndicesHolder::addObject(JNIEnv* env, jobject object) {
  uint32_t handle = 0;
  bool found = false;
  // Popping from the back reuses the most recently freed slot.
  while (!mFreeSlots.empty() && !found) {
    handle = mFreeSlots.back();
    mFreeSlots.pop_back();
    found = handle != 0;  // handle 0 means "empty" to its holder
  }
  if (!found) {
    // At most 65536 chunks, so every chunk index fits the 16 upper bits.
    if (mChunks.size() > 0xFFFF) return 0;
    jobjectArray local = env->NewObjectArray(kChunkLength, mWeakReferenceClass, nullptr);
    if (local == nullptr) return 0;
    mChunks.push_back(Chunk{JavaObject(local), kChunkLength});
    env->DeleteLocalRef(local);
    uint32_t chunk = static_cast<uint32_t>(mChunks.size() - 1) & 0xFFFF;
    mFreeSlots.reserve(mFreeSlots.size() + kChunkLength);
    // Slots are queued in ascending order, so a new chunk hands out its last slot first. Handle 0,
    // chunk 0 slot 0, comes out last, and the loop above skips it.
    for (uint32_t slot = 0; slot < kChunkLength; ++slot) mFreeSlots.push_back(chunk << 16 | slot);
    handle = mFreeSlots.back();
    mFreeSlots.pop_back();
    if (handle == 0) return 0;  // cannot happen: chunk 0 ends with slot 1023
  }
  int slot = 0;
  jobjectArray array = chunkArray(handle, &slot);
  // The array element holds the WeakReference, not the object, and keeps the WeakReference alive.
  env->SetObjectArrayElement(array, slot, object);
  return handle;
}

jobject IndicesHolder::getObject(JNIEnv* env, int64_t handle) const {
  int slot = 0;
  jobjectArray array = chunkArray(handle, &slot);
  return array ? env->GetObjectArrayElement(array, slot) : nullptr;
}

void IndicesHolder::removeObject(JNIEnv* env, int64_t handle) {
  int slot = 0;
  jobjectArray array = chunkArray(handle, &slot);
  if (array == nullptr) return;
  jobject current = env->GetObjectArrayElement(array, slot);
  if (current == nullptr) return;  // already free: queuing it twice would share the slot
  env->DeleteLocalRef(current);
  // Clearing the element lets the WeakReference be collected before its slot is queued for reuse.
  env->SetObjectArrayElement(array, slot, nullptr);
  mFreeSlots.push_back(static_cast<uint32_t>(handle));
}

// Drops the chunks and the free list; handles given out earlier no longer resolve.
void IndicesHolder::release(JNIEnv*) {
  mChunks.clear();
  mFreeSlots.clear();
}

int64_t GlobalWeakReference::addWeakRef(jobject object) {
  MutexLock lock(mMutex);
  JNIEnv* env = usableEnv();
  if (env == nullptr || object == nullptr) return 0;
  // The WeakReference does not keep the object alive, and the local is deleted once the array
  // holds it.
  jobject weak = env->NewObject(sWeakReference.get(), sConstructor, object);
  if (weak == nullptr || env->ExceptionCheck()) return 0;
  int64_t handle = sHolder->addObject(env, weak);
  env->DeleteLocalRef(weak);
  return handle;
}

jobject GlobalWeakReference::getHardRef(int64_t handle) {
  MutexLock lock(mMutex);
  JNIEnv* env = usableEnv();
  if (env == nullptr) return nullptr;
  jobject weak = sHolder->getObject(env, handle);
  if (weak == nullptr) return nullptr;
  // get() answers null once the referent is collected; the handle still names its slot until
  // removeWeakRef.
  jobject hard = env->CallObjectMethod(weak, sGet);
  env->DeleteLocalRef(weak);
  return env->ExceptionCheck() ? nullptr : hard;
}

void GlobalWeakReference::removeWeakRef(int64_t handle) {
  MutexLock lock(mMutex);
  if (JNIEnv* env = usableEnv()) sHolder->removeObject(env, handle);
}

int64_t GlobalWeakReference::duplicateWeakRef(int64_t handle) {
  MutexLock lock(mMutex);
  JNIEnv* env = usableEnv();
  if (env == nullptr) return -1;
  jobject weak = sHolder->getObject(env, handle);
  if (weak == nullptr) return -1;
  // Both handles share one WeakReference, so both see the referent vanish together, and each must
  // be removed on its own.
  int64_t copy = sHolder->addObject(env, weak);
  env->DeleteLocalRef(weak);
  return copy;
}

int GlobalWeakReference::chunkCount() {
  MutexLock lock(mMutex);
  return sHolder ? sHolder->chunkCount() : 0;
}

int GlobalWeakReference::freeSlotCount() {
  MutexLock lock(mMutex);
  return sHolder ? sHolder->freeSlotCount() : 0;
}
