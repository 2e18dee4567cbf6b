#pragma once
#include <memory>
#include <string>

#include "frame/BaseManage.h"
#include "services/AnalyticsServices.h"
#include "services/EBPType.h"

// The game's one analytics reporter. Reported events go to the analytics service as plain
// events and to the attribution service as rich events with an empty parameter map. Counted
// events (an id with an action and a value) go to the analytics service's counted events.
// Without services an event is only written to the debug log.
class EventBuryingPoint : public BaseManage<EventBuryingPoint> {
 public:
  static constexpr const char* ApplicationId = "com.orvane.plumbatch";
  static constexpr const char* Channel = "Andriod";
  // Settings holding the two service keys; the keys are never logged or stored.
  static constexpr const char* AttributionKeySetting = "analytics.attribution-key";
  static constexpr const char* AnalyticsKeySetting = "analytics.app-key";

  void useServices(std::unique_ptr<IAnalyticsService> analytics,
                   std::unique_ptr<IAttributionService> attribution);

  // Starts the attribution service, the publisher's utility layer, then the analytics service.
  void Initializa();
  // An empty id is ignored.
  void SendEvent(const std::string& eventId);
  void PostEvent(const std::string& eventId, const std::string& action, const std::string& value);

 private:
  std::unique_ptr<IAnalyticsService> analytics_;
  std::unique_ptr<IAttributionService> attribution_;
};
