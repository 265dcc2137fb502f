#pragma once

#include <vector>

#include "runtime/Generational.h"
#include "runtime/Mutex.h"

class ChangeSink;

// Reports changes, as a bit mask, synchronously to the sinks that monitor it.
// Neither side owns the other; whichever dies first detaches from the other.
// In a class that is also a NativeClass, ChangeSource is the second base.
class ChangeSource : public Generational {
 public:
  ChangeSource() = default;
  ChangeSource(const ChangeSource&) = delete;
  ChangeSource& operator=(const ChangeSource&) = delete;
  ~ChangeSource() override;

  // Accumulates mask and, when it is not 0, calls every sink registered now,
  // in registration order, with the source's mutex held. Counts a generation
  // in any case.
  void notifyChange(unsigned int mask);

  unsigned int getChanges() const { return mChanges; }
  void resetChanges() { mChanges = 0; }
  void resetChanges(unsigned int mask) { mChanges &= ~mask; }

  // No duplicates: a sink already registered stays registered once.
  void addSink(ChangeSink* sink);
  void removeSink(ChangeSink* sink);
  size_t getSinkCount() const;

  // Locks with other's mutex from now on. A source that reports to other
  // alone then takes one lock per change instead of two, as the second is
  // taken again on the same thread. Only for a source no other thread can
  // reach yet.
  void useMutexOf(const ChangeSource& other) { mMutex = other.mMutex; }

 private:
  unsigned int mChanges = 0;
  std::vector<ChangeSink*> mSinks;
  Mutex mMutex;
};

// Monitors sources; inherited non-publicly by the classes that react to changes.
class ChangeSink {
 public:
  ChangeSink() = default;
  ChangeSink(const ChangeSink&) = delete;
  ChangeSink& operator=(const ChangeSink&) = delete;
  virtual ~ChangeSink();

  // Subscribes; a source with pending changes reports them at once, so a
  // sink learns of changes made before it subscribed. Null is ignored.
  void addMonitoredSource(ChangeSource* source);
  // Drops one subscription to source (the first, if there are several).
  void removeMonitoredSource(ChangeSource* source);
  // Called by a dying source.
  void onMonitoredSourceRemoved(ChangeSource* source) { removeMonitoredSource(source); }
  void notifySourceChange(ChangeSource* source, unsigned int mask) {
    onNotifySourceChange(source, mask);
  }

 protected:
  virtual void onNotifySourceChange(ChangeSource* source, unsigned int mask) = 0;

 private:
  std::vector<ChangeSource*> mSources;  // the same source may appear more than once
  Mutex mMutex;
};
