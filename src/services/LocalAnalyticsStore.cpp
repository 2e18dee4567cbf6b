/*
 * Turns calls on the two service interfaces into Line values and appends them to one shared file,
 * one JSON object per line. The adapter classes share ownership of the store, so the file outlives
 * whoever created it for as long as a service is in use. A failed open or write leaves file_ null,
 * and from then on append() returns at once. Reading is separate: readAll() needs no store object,
 * only a path.
 */
#include "services/LocalAnalyticsStore.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/json/Record.h"
#include "engine/platform/WallClock.h"
#include "engine/prefs/DataFolder.h"

namespace {

using Store = std::shared_ptr<LocalAnalyticsStore>;

// Stamps the current wall-clock time, so a line has to be built when its event happens.
LocalAnalyticsStore::Line line(const char* service, const char* kind, std::string id,
                               std::map<std::string, std::string> values = {}) {
  return {engine::WallClock::now(), service, kind, std::move(id), std::move(values)};
}

// Reduces a key to whether it was given, so that its text does not reach the file.
const char* keyState(const std::string& key) {
  return key.empty() ? "unset" : "set";
}

class StoredAnalytics : public IAnalyticsService {
 public:
  explicit StoredAnalytics(Store store) : store_(std::move(store)) {}
  void init(const std::string& appKey, const std::string& channel) override {
    store_->append(
        line("analytics", "init", "", {{"key", keyState(appKey)}, {"channel", channel}}));
  }
  void event(const std::string& eventId) override {
    store_->append(line("analytics", "event", eventId));
  }
  void countedEvent(const std::string& eventId, const std::string& action,
                    const std::string& value) override {
    store_->append(line("analytics", "counted", eventId, {{"action", action}, {"value", value}}));
  }

 private:
  Store store_;
};

class StoredAttribution : public IAttributionService {
 public:
  explicit StoredAttribution(Store store) : store_(std::move(store)) {}
  void init(const std::string& developerKey, const std::string& applicationId) override {
    store_->append(line("attribution", "init", "",
                        {{"key", keyState(developerKey)}, {"application", applicationId}}));
  }
  void start(const std::string& developerKey, const std::string& callbackObject) override {
    store_->append(line("attribution", "start", "",
                        {{"key", keyState(developerKey)}, {"receiver", callbackObject}}));
  }
  void richEvent(const std::string& eventId,
                 const std::map<std::string, std::string>& parameters) override {
    store_->append(line("attribution", "event", eventId, parameters));
  }

 private:
  Store store_;
};

// A missing or non-string member reads as an empty string, so a line lacking it still loads.
std::string textOf(const engine::Json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Append mode keeps the lines of earlier runs. A failed open does not throw; the object stays
// usable with file_ null.
LocalAnalyticsStore::LocalAnalyticsStore(std::string path) : path_(std::move(path)) {
  // No usable data folder: nothing is written anywhere else.
  file_ = path_.empty() ? nullptr : std::fopen(path_.c_str(), "a");
  if (!file_)
    engine::Log::Warning("analytics store ", path_.empty() ? "(no data folder)" : path_,
                         " cannot be opened; events are dropped");
}

LocalAnalyticsStore::~LocalAnalyticsStore() {
  // A failed write has already closed the file and set file_ to null, so it is not closed twice.
  if (file_) std::fclose(file_);
}

std::string LocalAnalyticsStore::defaultPath() {
  const std::string folder = engine::DataFolder::ensure();
  // No separator is added here, so the folder text has to end with one.
  return folder.empty() ? std::string() : folder + FileName;
}

std::unique_ptr<IAnalyticsService> LocalAnalyticsStore::analyticsService() {
  // shared_from_this() needs a store already owned by a shared_ptr; for any other it throws
  // std::bad_weak_ptr.
  return std::make_unique<StoredAnalytics>(shared_from_this());
}

std::unique_ptr<IAttributionService> LocalAnalyticsStore::attributionService() {
  return std::make_unique<StoredAttribution>(shared_from_this());
}

// Builds the whole line before writing it. The indent of -1 keeps dump() on one line, line breaks
// inside texts are escaped, and the replace handler substitutes invalid UTF-8 where dump() would
// otherwise throw.
void LocalAnalyticsStore::append(const Line& l) {
  if (!file_) return;
  engine::Json j;
  j["time"] = l.time;
  j["service"] = l.service;
  j["kind"] = l.kind;
  j["id"] = l.id;
  // Set up front so that an event without values still has an empty object here.
  j["values"] = engine::Json::object();
  for (const auto& [k, v] : l.values) j["values"][k] = v;
  // One whole line per event, flushed, so a killed process leaves every earlier event whole.
  const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // Deliberate: a write that fails (a full disk) is said once and the store closes; the part
  // of the line that reached the file is cut off again, so no broken line is left behind.
  const long before = std::ftell(file_);
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
  if (written) return;
  // Saved at once, because the calls below may overwrite errno before the message is printed.
  const int error = errno;
  std::clearerr(file_);
  if (before >= 0 && ::ftruncate(::fileno(file_), before) != 0) {
    // Nothing more can be done; the reader skips a broken last line.
  }
  std::fclose(file_);
  file_ = nullptr;
  std::fprintf(stderr,
               "kettlerun: the analytics store %s could not be written: %s; events are dropped\n",
               path_.c_str(), std::strerror(error));
}

// A file that cannot be opened gives an empty vector, as the first getline fails.
std::vector<LocalAnalyticsStore::Line> LocalAnalyticsStore::readAll(const std::string& path) {
  std::vector<Line> lines;
  std::ifstream in(path);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // Blank lines are counted but pass without a warning, so the numbers logged below match the
    // file.
    if (text.empty()) continue;
    // The false turns exceptions off: malformed text gives a discarded value, which is_object()
    // then rejects.
    const engine::Json j = engine::Json::parse(text, nullptr, false);
    Line l;
    // Only a string id is required, and it may be empty, as in "init" lines. Without an integer
    // time the line keeps 0.
    bool ok = j.is_object() && j.contains("id") && j["id"].is_string();
    if (ok) {
      if (j.contains("time") && j["time"].is_number_integer()) l.time = j["time"].get<int64_t>();
      l.service = textOf(j, "service");
      l.kind = textOf(j, "kind");
      l.id = textOf(j, "id");
      if (j.contains("values") && j["values"].is_object())
        for (const auto& [k, v] : j["values"].items())
          if (v.is_string()) l.values[k] = v.get<std::string>();
    }
    if (!ok) {
      engine::Log::Warning("analytics store ", path, ": line ", number, " is not readable");
      continue;
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

// A counted event at time 1700 with id "BtnClick", action "open" and value "1" gives "1700
// analytics counted BtnClick action=open value=1". The map sorts the keys, and an empty id leaves
// no double space.
std::string LocalAnalyticsStore::describe(const Line& l) {
  std::string out = std::to_string(l.time) + " " + l.service + " " + l.kind;
  if (!l.id.empty()) out += " " + l.id;
  for (const auto& [k, v] : l.values) out += " " + k + "=" + v;
  return out;
}
