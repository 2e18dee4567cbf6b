#pragma once
#include <map>
#include <string>

// The analytics service: plain named events, and counted events with an action and a value.
class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;
  // The publisher's utility layer comes up before the analytics service itself.
  virtual void initUtilityLayer() {}
  virtual void init(const std::string& appKey, const std::string& channel) = 0;
  virtual void event(const std::string& eventId) = 0;
  virtual void countedEvent(const std::string& eventId, const std::string& action,
                            const std::string& value) = 0;
};

// The attribution service: rich events with a parameter map.
class IAttributionService {
 public:
  virtual ~IAttributionService() = default;
  virtual void init(const std::string& developerKey, const std::string& applicationId) = 0;
  // Starts reporting; `callbackObject` names the scene object that receives its answers.
  virtual void start(const std::string& developerKey, const std::string& callbackObject) = 0;
  virtual void richEvent(const std::string& eventId,
                         const std::map<std::string, std::string>& parameters) = 0;
};
