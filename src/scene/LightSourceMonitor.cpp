/*
 * The monitor's side of the two-way registration with light sources, with cleanup on both sides.
 */
#include "scene/LightSourceMonitor.h"

#include <algorithm>

#include "scene/LightSource.h"

LightSourceMonitor::~LightSourceMonitor() {
  stopMonitoringLightSources();
}

void LightSourceMonitor::removeMonitoredLightSource(LightSource* source) {
  auto found = std::find(mMonitoredLightSources.begin(), mMonitoredLightSources.end(), source);
  if (found != mMonitoredLightSources.end()) mMonitoredLightSources.erase(found);
}

void LightSourceMonitor::stopMonitoringLightSources() {
  // A copy: each call takes one entry out of the list.
  std::vector<LightSource*> sources = mMonitoredLightSources;
  // Each call edits the list through removeMonitoredLightSource, hence the loop over a copy.
  for (LightSource* source : sources) source->removeLightSourceMonitor(this);
  mMonitoredLightSources.clear();
}
