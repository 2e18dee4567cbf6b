/*
 * Replaces a file's contents in one step, so a reader of the path finds the old bytes or the new
 * ones. The target is checked first, then the bytes pass through a temporary file that a rename
 * puts in place; an early failure reaches the caller as text.
 */
#include "engine/core/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string fileTargetProblem(const std::string& path) {
  if (path.empty()) return "no file name given";
  std::error_code ec;
  const fs::path target(path);
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status)) return "it is a folder";
  if (fs::exists(status) && !fs::is_regular_file(status)) return "it is not a regular file";
  // A bare name such as "out.txt" has no parent path, so the current folder is checked instead.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
  return {};
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (std::string problem = fileTargetProblem(path); !problem.empty()) return fail(problem);
  // Staying in the target's folder keeps the rename within one filesystem; the process id keeps
  // two processes from sharing a temporary file.
  const std::string temporary = path + ".part-" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  int error = 0;
  // A write may take fewer bytes than asked: if 6 of 10 go out, the next call offers the remaining
  // 4.
  for (size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the file.
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  // Closed after a failed write too, but the first error is the one reported.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    std::remove(temporary.c_str());
    return fail(std::strerror(error));
  }
  return true;
}

}  // namespace engine
