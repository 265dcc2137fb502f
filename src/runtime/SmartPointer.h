/*
 * An intrusive owning pointer over ObjectBase counts. Constructing or assigning from a raw pointer
 * adds a reference. Destruction or reassignment drops the old reference through releaseObject,
 * which deletes the target when its count reaches zero.
 */
#pragma once

#include <cstddef>
#include <utility>

#include "runtime/ObjectBase.h"

// Owning pointer: holds one strong reference to its target.
template <class T>
class SmartPointer {
 public:
  SmartPointer() = default;
  SmartPointer(std::nullptr_t) {}
  SmartPointer(T* target) : mTarget(target) {
    if (mTarget) mTarget->addRef();
  }
  SmartPointer(const SmartPointer& other) : SmartPointer(other.mTarget) {}
  // A converting copy: any U* that converts to T* shares the same count, and the copy adds one
  // reference.
  template <class U>
  SmartPointer(const SmartPointer<U>& other) : SmartPointer(other.get()) {}
  // A move takes over the reference without touching the count and leaves the source null.
  SmartPointer(SmartPointer&& other) noexcept : mTarget(other.mTarget) { other.mTarget = nullptr; }
  ~SmartPointer() { release(mTarget); }

  SmartPointer& operator=(const SmartPointer& other) { return assign(other.mTarget); }
  SmartPointer& operator=(T* target) { return assign(target); }
  // The self-move check is needed: without it the pointer would null itself, then release its own
  // target.
  SmartPointer& operator=(SmartPointer&& other) noexcept {
    if (this != &other) {
      T* old = mTarget;
      mTarget = other.mTarget;
      other.mTarget = nullptr;
      release(old);
    }
    return *this;
  }

  T* get() const { return mTarget; }
  T* operator->() const { return mTarget; }
  T& operator*() const { return *mTarget; }
  explicit operator bool() const { return mTarget != nullptr; }
  bool operator==(const SmartPointer& other) const { return mTarget == other.mTarget; }
  bool operator!=(const SmartPointer& other) const { return mTarget != other.mTarget; }
  bool operator==(const T* other) const { return mTarget == other; }
  bool operator!=(const T* other) const { return mTarget != other; }

 private:
  // New target referenced first, so self-assignment is safe.
  SmartPointer& assign(T* target) {
    if (target) target->addRef();
    T* old = mTarget;
    mTarget = target;
    release(old);
    return *this;
  }
  static void release(T* target) { _mem_::releaseObject(target); }

  T* mTarget = nullptr;
};
