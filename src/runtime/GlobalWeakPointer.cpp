/*
 * Owns one slot of the GlobalWeakReference table. Copying takes a second slot for the same weak
 * reference, and assignment and destruction free the old slot only after the new handle is set.
 */
#include "runtime/GlobalWeakPointer.h"

#include "runtime/GlobalWeakReference.h"
#include "runtime/bootstrap.h"

int64_t GlobalWeakPointer::duplicate(int64_t handle) {
  if (handle == 0) return 0;
  int64_t copy = GlobalWeakReference::duplicateWeakRef(handle);
  // duplicateWeakRef answers -1 when the slot cannot be read, and mapping that to 0 makes such a
  // copy simply empty.
  return copy < 0 ? 0 : copy;
}

GlobalWeakPointer::GlobalWeakPointer(const GlobalWeakPointer& other)
    : mHandle(duplicate(other.mHandle)) {}

GlobalWeakPointer& GlobalWeakPointer::operator=(const GlobalWeakPointer& other) {
  if (this == &other) return *this;
  int64_t old = mHandle;
  mHandle = duplicate(other.mHandle);
  if (old != 0) GlobalWeakReference::removeWeakRef(old);
  return *this;
}

GlobalWeakPointer::~GlobalWeakPointer() {
  if (mHandle != 0) GlobalWeakReference::removeWeakRef(mHandle);
  mHandle = 0;
}

void GlobalWeakPointer::assign(jobject object) {
  int64_t old = mHandle;
  mHandle = object ? GlobalWeakReference::addWeakRef(object) : 0;
  if (old != 0) GlobalWeakReference::removeWeakRef(old);
}

jobject GlobalWeakPointer::getLocal() const {
  return mHandle != 0 ? GlobalWeakReference::getHardRef(mHandle) : nullptr;
}

void GlobalWeakPointer::get(JavaObject& out) const {
  jobject local = getLocal();
  if (local == nullptr) return;
  out.assign(local);
  // A non-null local means an environment was available, and out keeps its own reference, so the
  // local is deleted.
  bootstrap::getEnv()->DeleteLocalRef(local);
}
