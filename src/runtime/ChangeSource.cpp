/*
 * Links change sources and their sinks in both directions: a source lists its sinks and a sink its
 * sources, and whichever is destroyed first detaches from the other. notifyChange ORs the mask
 * into the pending changes and calls each sink with the source's mutex held, so a sink may call
 * back into that source on the same thread.
 */
#include "runtime/ChangeSource.h"

#include <algorithm>

ChangeSource::~ChangeSource() {
  MutexLock lock(mMutex);
  // Each sink calls back removeSink, which re-enters the recursive mutex.
  std::vector<ChangeSink*> sinks = mSinks;
  for (ChangeSink* sink : sinks) sink->onMonitoredSourceRemoved(this);
  mSinks.clear();
}

void ChangeSource::notifyChange(unsigned int mask) {
  MutexLock lock(mMutex);
  mChanges |= mask;
  if (mask != 0) {
    // By index: a sink may unsubscribe itself (or others) while it is called.
    for (size_t i = 0; i < mSinks.size(); ++i) {
      ChangeSink* sink = mSinks[i];
      sink->notifySourceChange(this, mask);
      // Steps back so the sink that moved into slot i is not skipped.
      if (i < mSinks.size() && mSinks[i] != sink) --i;  // the called sink went away
    }
  }
  nextGeneration();
}

void ChangeSource::addSink(ChangeSink* sink) {
  MutexLock lock(mMutex);
  if (sink != nullptr && std::find(mSinks.begin(), mSinks.end(), sink) == mSinks.end()) {
    mSinks.push_back(sink);
  }
}

void ChangeSource::removeSink(ChangeSink* sink) {
  MutexLock lock(mMutex);
  auto found = std::find(mSinks.begin(), mSinks.end(), sink);
  if (found != mSinks.end()) mSinks.erase(found);
}

size_t ChangeSource::getSinkCount() const {
  MutexLock lock(mMutex);
  return mSinks.size();
}

ChangeSink::~ChangeSink() {
  MutexLock lock(mMutex);
  // Each removeSink takes that source's mutex while this sink's is held.
  for (ChangeSource* source : mSources) source->removeSink(this);
  mSources.clear();
}

void ChangeSink::addMonitoredSource(ChangeSource* source) {
  if (source == nullptr) return;
  MutexLock lock(mMutex);
  source->addSink(this);
  mSources.push_back(source);
  if (unsigned int pending = source->getChanges()) notifySourceChange(source, pending);
}

void ChangeSink::removeMonitoredSource(ChangeSource* source) {
  MutexLock lock(mMutex);
  auto found = std::find(mSources.begin(), mSources.end(), source);
  if (found == mSources.end()) return;
  source->removeSink(this);
  mSources.erase(found);
}
