/*
 * Tests ChangeSource and ChangeSink. A source ORs each notified mask into its pending changes,
 * counts a generation for every notice, and passes non-zero masks to its sinks. addMonitoredSource
 * also delivers whatever is pending at that moment. RecordingSink logs each mask it receives and
 * can pass it on to another source shifted left by one bit, which builds the chain in the second
 * test. The last test destroys source and sink in both orders to show that each side unregisters
 * itself from the other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/ChangeBits.h"
#include "runtime/ChangeSource.h"

namespace {

// Private inheritance exposes only registration to the tests, and the notification hook stays
// private.
class RecordingSink : private ChangeSink {
 public:
  using ChangeSink::addMonitoredSource;
  using ChangeSink::removeMonitoredSource;
  std::vector<unsigned int> mMasks;
  ChangeSource* mForwardTo = nullptr;

 private:
  void onNotifySourceChange(ChangeSource*, unsigned int mask) override {
    mMasks.push_back(mask);
    // The shift makes forwarded masks easy to tell apart: 0x4 arrives upstream as 0x8.
    if (mForwardTo) mForwardTo->notifyChange(mask << 1);
  }
};

TEST(ChangeNotification, DeliversAccumulatesAndCountsGenerations) {
  ChangeSource source;
  RecordingSink sink;
  sink.addMonitoredSource(&source);
  EXPECT_TRUE(sink.mMasks.empty()) << "nothing pending, nothing delivered";

  source.notifyChange(0);
  EXPECT_TRUE(sink.mMasks.empty());
  EXPECT_EQ(source.getGeneration(), 1u) << "a zero mask still counts a generation";

  source.notifyChange(TRANSFORM_CHANGED);
  source.notifyChange(CHILDREN_CHANGED);
  EXPECT_EQ(sink.mMasks, (std::vector<unsigned int>{0x1, 0x2}));
  EXPECT_EQ(source.getChanges(), 0x3u);
  // Clears only the given bits: 0x3 becomes 0x2. With no argument, every bit is cleared.
  source.resetChanges(0x1);
  EXPECT_EQ(source.getChanges(), 0x2u);
  source.resetChanges();
  EXPECT_EQ(source.getChanges(), 0u);

  // A late subscriber hears what is pending, once.
  source.notifyChange(LIGHT_CHANGED);
  RecordingSink late;
  late.addMonitoredSource(&source);
  // A null source is accepted and adds no delivery.
  late.addMonitoredSource(nullptr);
  EXPECT_EQ(late.mMasks, std::vector<unsigned int>{LIGHT_CHANGED});
}

TEST(ChangeNotification, OneRegistrationPerSinkAndChainsTravelUp) {
  ChangeSource leaf, root;
  RecordingSink forwarder, top;
  forwarder.mForwardTo = &root;
  forwarder.addMonitoredSource(&leaf);
  // A null sink is accepted and does not count as a registration, since the count below is 1.
  leaf.addSink(nullptr);
  top.addMonitoredSource(&root);
  leaf.notifyChange(0x4);
  EXPECT_EQ(top.mMasks, std::vector<unsigned int>{0x8}) << "forwarded within the call";

  // The same sink twice keeps one registration; removing it once removes it.
  leaf.resetChanges();
  forwarder.addMonitoredSource(&leaf);
  EXPECT_EQ(leaf.getSinkCount(), 1u);
  forwarder.removeMonitoredSource(&leaf);
  EXPECT_EQ(leaf.getSinkCount(), 0u);
  leaf.notifyChange(0x4);
  EXPECT_EQ(forwarder.mMasks.size(), 1u);
}

TEST(ChangeNotification, EitherSideMayDieFirst) {
  auto source = std::make_unique<ChangeSource>();
  auto sink = std::make_unique<RecordingSink>();
  ChangeSource survivor;
  sink->addMonitoredSource(source.get());
  sink->addMonitoredSource(&survivor);
  source.reset();  // detaches from the sink
  survivor.notifyChange(0x1);
  EXPECT_EQ(sink->mMasks.size(), 1u);
  sink.reset();  // detaches from the surviving source
  EXPECT_EQ(survivor.getSinkCount(), 0u);
  survivor.notifyChange(0x2);  // calls nobody (ASan would see a dead sink)
}

}  // namespace
