/*
 * Writes each event with an id to the debug log and passes it on to the services that are set.
 * useServices() has to come before Initializa(), because services installed afterwards are not
 * initialised by it. Nothing is queued, so an event raised before the services are in place does
 * not reach them later.
 */
#include "services/EventBuryingPoint.h"

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

void EventBuryingPoint::useServices(std::unique_ptr<IAnalyticsService> analytics,
                                    std::unique_ptr<IAttributionService> attribution) {
  // Destroys the services held before. Null is accepted for either one, as each use checks for it.
  analytics_ = std::move(analytics);
  attribution_ = std::move(attribution);
}

void EventBuryingPoint::Initializa() {
  // A missing setting does not stop the start-up: the fallback is handed to the services like a
  // key.
  const std::string attributionKey = engine::Settings::get(AttributionKeySetting, "");
  const std::string analyticsKey = engine::Settings::get(AnalyticsKeySetting, "");
  if (attribution_) {
    attribution_->init(attributionKey, ApplicationId);
    attribution_->start(attributionKey, gameObject()->name());
  }
  if (analytics_) {
    analytics_->initUtilityLayer();
    analytics_->init(analyticsKey, Channel);
  }
  // Which keys are set, never what they are.
  engine::Log::Debug("analytics: attribution key ", attributionKey.empty() ? "unset" : "set",
                     ", analytics key ", analyticsKey.empty() ? "unset" : "set");
}

void EventBuryingPoint::SendEvent(const std::string& eventId) {
  if (eventId.empty()) return;
  engine::Log::Debug("analytics: ", eventId);
  if (analytics_) analytics_->event(eventId);
  if (attribution_) attribution_->richEvent(eventId, {});
}

void EventBuryingPoint::PostEvent(const std::string& eventId, const std::string& action,
                                  const std::string& value) {
  if (eventId.empty()) return;
  engine::Log::Debug("analytics: ", eventId, " ", action, " ", value);
  if (analytics_) analytics_->countedEvent(eventId, action, value);
}
