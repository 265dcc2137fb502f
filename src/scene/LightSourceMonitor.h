#pragma once

#include <vector>

class LightSource;

// Something that wants to hear when a light source it uses moves or changes.
// Registrations are plain pointers on both sides, removed from both sides when
// either dies (LightSource::addLightSourceMonitor registers both ways).
class LightSourceMonitor {
 public:
  LightSourceMonitor() = default;
  LightSourceMonitor(const LightSourceMonitor&) = delete;
  LightSourceMonitor& operator=(const LightSourceMonitor&) = delete;
  // Unregisters from every light source still monitored.
  virtual ~LightSourceMonitor();

  // Bookkeeping of this side only; LightSource calls these.
  void addMonitoredLightSource(LightSource* source) { mMonitoredLightSources.push_back(source); }
  // Drops the first occurrence.
  void removeMonitoredLightSource(LightSource* source);
  void notifyLightSourceChanged(LightSource* source) { onLightSourceChanged(source); }
  const std::vector<LightSource*>& getMonitoredLightSources() const {
    return mMonitoredLightSources;
  }

 protected:
  virtual void onLightSourceChanged(LightSource* source) = 0;
  // Unregisters from every monitored light source (both sides), so that no
  // light source calls this monitor any more.
  void stopMonitoringLightSources();

 private:
  std::vector<LightSource*> mMonitoredLightSources;  // not owned; duplicates possible
};
