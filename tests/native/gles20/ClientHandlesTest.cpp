/*
 * Checks ClientHandles.generate: every type in 0..kTypes-1 counts on its own from 2, a type
 * outside that range answers 0, and concurrent callers never receive the same handle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "render/gles20/ClientHandles.h"

namespace {

TEST(ClientHandles, FirstOfEachTypeIsTwo) {
  ClientHandles handles;
  for (int type = 0; type < ClientHandles::kTypes; ++type) EXPECT_EQ(handles.generate(type), 2);
  EXPECT_EQ(handles.generate(0), 3);
  EXPECT_EQ(handles.generate(-1), 0);
  // Both -1 and kTypes lie outside 0..kTypes-1, so both answer 0.
  EXPECT_EQ(handles.generate(ClientHandles::kTypes), 0);
}

TEST(ClientHandles, ThreadsGetNoDuplicate) {
  constexpr int kThreads = 8, kEach = 10000;
  ClientHandles handles;
  std::vector<std::vector<int>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&handles, &got, t] {
      for (int i = 0; i < kEach; ++i) got[t].push_back(handles.generate(1));
    });
  }
  for (std::thread& t : threads) t.join();
  std::vector<int> all;
  for (const std::vector<int>& g : got) all.insert(all.end(), g.begin(), g.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a handle given twice";
  EXPECT_EQ(all.front(), 2);
  // 80000 sorted handles with no repeat, running from 2 to 80001, leave no gap in that range.
  EXPECT_EQ(all.back(), kThreads * kEach + 1);
}

}  // namespace
