#pragma once
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/AnalyticsServices.h"

// The desktop's analytics and attribution services: every event either service receives is
// appended as one JSON line to "analytics.jsonl" in the data folder, with the wall-clock time,
// the service, the kind and the values. Keys are not written, only whether one was given.
class LocalAnalyticsStore : public std::enable_shared_from_this<LocalAnalyticsStore> {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  // Opens (creating) the store file at `path`; an unusable path logs once and drops events.
  explicit LocalAnalyticsStore(std::string path);
  ~LocalAnalyticsStore();
  LocalAnalyticsStore(const LocalAnalyticsStore&) = delete;
  LocalAnalyticsStore& operator=(const LocalAnalyticsStore&) = delete;

  // The store file in the current data folder; empty when the folder cannot be used.
  static std::string defaultPath();

  // The two services writing into this store.
  std::unique_ptr<IAnalyticsService> analyticsService();
  std::unique_ptr<IAttributionService> attributionService();

  struct Line {
    int64_t time = 0;
    std::string service;  // "analytics" or "attribution"
    std::string kind;     // "init", "start", "event", "counted"
    std::string id;
    std::map<std::string, std::string> values;
  };
  void append(const Line& line);

  // Every readable line of the file at `path`, in order; unreadable lines are skipped with a
  // log line naming their number.
  static std::vector<Line> readAll(const std::string& path);
  // "time service kind id key=value ...", the form `dev analytics` prints.
  static std::string describe(const Line& line);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};
