#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "runtime/ChangeSource.h"

namespace tavrintest {

// A sink that keeps the masks its sources report, oldest first. With
// resetOnReport it takes the source's changes as an owner would.
class MaskLog : public ChangeSink {
 public:
  explicit MaskLog(ChangeSource* source = nullptr, bool resetOnReport = false)
      : mReset(resetOnReport) {
    addMonitoredSource(source);
  }
  // The number of reports since the last take; each must be only, if given.
  int take(unsigned int only = 0) {
    for (unsigned int mask : masks) {
      if (only != 0) {
        EXPECT_EQ(mask, only);
      }
    }
    const int n = static_cast<int>(masks.size());
    masks.clear();
    return n;
  }
  std::vector<unsigned int> masks;

 protected:
  void onNotifySourceChange(ChangeSource* source, unsigned int mask) override {
    if (mReset) source->resetChanges();
    masks.push_back(mask);
  }

 private:
  bool mReset;
};

}  // namespace tavrintest
