#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/GLFunctions.h"

// Records every GL call the library makes through its entry-point table, then
// forwards it to the system table, so the driver still renders. While one is
// alive it is the library's active table; it restores the previous one when it
// goes. One at a time, on the GL thread.
namespace tavrintest {

class GLRecorder {
 public:
  struct Call {
    std::string name;          // "glEnable"
    std::vector<double> args;  // numeric arguments in order; pointers as 0
  };

  GLRecorder();
  ~GLRecorder();
  GLRecorder(const GLRecorder&) = delete;
  GLRecorder& operator=(const GLRecorder&) = delete;

  const std::vector<Call>& calls() const { return mCalls; }
  size_t count() const { return mCalls.size(); }
  size_t count(const char* name) const;
  void clear() { mCalls.clear(); }
  // "glEnable(3042) glFrontFace(2305) ...", for failure messages.
  std::string describe() const;

  // Called by the wrapping table.
  static GLRecorder* active() { return sActive; }
  void begin(const char* name) { mCalls.push_back(Call{name, {}}); }
  void arg(double value) { mCalls.back().args.push_back(value); }

 private:
  static GLRecorder* sActive;
  std::vector<Call> mCalls;
  const GLFunctions* mPrevious;
};

}  // namespace tavrintest
