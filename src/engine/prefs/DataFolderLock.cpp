/*
 * Guards a data folder against a second process by holding an exclusive flock on a file in it.
 * acquire polls without blocking until it gets the lock or its deadline passes, and the returned
 * object owns the descriptor until its destructor unlocks and closes it.
 */
#include "engine/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace engine {

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const std::string& folder,
                                                        double waitSeconds, std::string* error) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path += kFileName;
  // O_CLOEXEC keeps a program started from this process from inheriting the descriptor, and with
  // it the lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot open the lock file \"" + path + "\": " + std::strerror(errno);
    return nullptr;
  }
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(waitSeconds > 0 ? waitSeconds : 0.0);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
      return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
    if (errno != EWOULDBLOCK && errno != EINTR) {
      if (error) *error = "cannot lock \"" + path + "\": " + std::strerror(errno);
      break;
    }
    // Checked after the attempt, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= deadline) {
      if (error)
        *error = "the data folder \"" + folder + "\" is in use by another kettlerun process";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::close(fd);
  return nullptr;
}

DataFolderLock::~DataFolderLock() {
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

}  // namespace engine
