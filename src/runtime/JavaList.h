#pragma once

#include <jni.h>

#include "runtime/JavaObject.h"
#include "runtime/ObjectBase.h"

// A java.util.List used from native code. Without a list (null, or an object
// that is no list) every call does nothing. A Java exception thrown by the
// list (an unmodifiable one, say) is left pending for the Java caller.
class JavaList : public ObjectBase {
 public:
  JavaList() = default;
  explicit JavaList(jobject list) { set(list); }

  void set(jobject list);
  jobject getList() const { return mList.get(); }

  void add(jobject element);
  // -1 without a list.
  int size() const;
  // A new local reference; null without a list or for an index outside it.
  jobject get(int index) const;
  // Ignored for an index outside the list.
  void set(int index, jobject element);

 private:
  JavaObject mList;
};
