#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/AnalyticsServices.h"
#include "services/EventBuryingPoint.h"

// Analytics and attribution services that keep what they receive, shared with the test.
struct AnalyticsJournal {
  std::vector<std::string> events;                  // analytics: plain events
  std::vector<std::string> richEvents;              // attribution: rich events
  std::vector<std::vector<std::string>> counted;    // {id, action, value}
  std::vector<std::string> initArguments;           // every init/start argument, in order
  std::function<void(const std::string&)> onEvent;  // called for each plain event

  // Installs services writing here into the reporter (creating it).
  static std::shared_ptr<AnalyticsJournal> install();
};

namespace analytics_test {

class Analytics : public IAnalyticsService {
 public:
  explicit Analytics(std::shared_ptr<AnalyticsJournal> j) : j_(std::move(j)) {}
  void initUtilityLayer() override { j_->initArguments.push_back("utility"); }
  void init(const std::string& key, const std::string& channel) override {
    // The leading word names the call, so one flat list can hold the arguments of both services in
    // order.
    j_->initArguments.insert(j_->initArguments.end(), {"analytics", key, channel});
  }
  void event(const std::string& id) override {
    j_->events.push_back(id);
    // The event is recorded first, so the callback already finds it in the journal. An unset
    // callback is skipped.
    if (j_->onEvent) j_->onEvent(id);
  }
  void countedEvent(const std::string& id, const std::string& action,
                    const std::string& value) override {
    j_->counted.push_back({id, action, value});
  }

 private:
  std::shared_ptr<AnalyticsJournal> j_;
};

class Attribution : public IAttributionService {
 public:
  explicit Attribution(std::shared_ptr<AnalyticsJournal> j) : j_(std::move(j)) {}
  void init(const std::string& key, const std::string& app) override {
    j_->initArguments.insert(j_->initArguments.end(), {"attribution", key, app});
  }
  void start(const std::string& key, const std::string& receiver) override {
    j_->initArguments.insert(j_->initArguments.end(), {"start", key, receiver});
  }
  void richEvent(const std::string& id, const std::map<std::string, std::string>& p) override {
    // An event that carries parameters is left out of the journal, so its absence does not prove
    // that it was not sent.
    if (p.empty()) j_->richEvents.push_back(id);
  }

 private:
  std::shared_ptr<AnalyticsJournal> j_;
};

}  // namespace analytics_test

// Both services share ownership of the journal, so it stays valid for late reports even after the
// test lets go of its pointer.
inline std::shared_ptr<AnalyticsJournal> AnalyticsJournal::install() {
  auto j = std::make_shared<AnalyticsJournal>();
  EventBuryingPoint::Manage()->useServices(std::make_unique<analytics_test::Analytics>(j),
                                           std::make_unique<analytics_test::Attribution>(j));
  return j;
}
