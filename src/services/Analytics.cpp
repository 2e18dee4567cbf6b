/*
 * Forwards each call to the reporter when one exists; it is looked up anew each time, so no
 * pointer is kept here.
 */
#include "services/Analytics.h"

#include "services/EventBuryingPoint.h"

void Analytics::post(const std::string& eventId) {
  if (EventBuryingPoint* reporter = EventBuryingPoint::Manage()) reporter->SendEvent(eventId);
}

void Analytics::count(const std::string& eventId, const std::string& action,
                      const std::string& value) {
  if (EventBuryingPoint* reporter = EventBuryingPoint::Manage())
    reporter->PostEvent(eventId, action, value);
}
