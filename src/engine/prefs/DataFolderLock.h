#pragma once
#include <memory>
#include <string>

namespace engine {

// The advisory lock of one data folder: an exclusive flock on "kettlerun.lock" in it. Every
// process that reads and writes the stored data (the game, the developer commands) holds it
// while its store is open, so two of them never interleave a read and a write of the profile.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "kettlerun.lock";

  // Takes the lock, waiting up to `waitSeconds` for another holder to let go. Nothing (and the
  // reason in `error`) when the lock file cannot be opened or the wait ran out.
  static std::unique_ptr<DataFolderLock> acquire(const std::string& folder, double waitSeconds,
                                                 std::string* error);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace engine
