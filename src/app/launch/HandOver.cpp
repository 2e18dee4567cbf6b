/*
 * Finds the running executable through /proc/self/exe and replaces the process with kettlerun-game
 * from the same folder, passing argv on unchanged. execv returns only on failure, so what follows
 * it is the error path.
 */
#include "app/launch/HandOver.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace app {

int continueInGame(char** argv) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    std::fprintf(stderr, "kettlerun: cannot find where it is installed: %s\n",
                 error.message().c_str());
    return 1;
  }
  const std::string game = (self.parent_path() / "kettlerun-game").string();
  execv(game.c_str(), argv);
  std::fprintf(stderr, "kettlerun: cannot start %s: %s\n", game.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace app
