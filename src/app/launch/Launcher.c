/* The `kettlerun` command. The game itself (kettlerun-game, beside this file) links SDL, GL,
 * FFmpeg, the mixer, the text, HTTP and crypto libraries: close to two hundred shared libraries
 * to map and relocate before main. Asking for the version needs none of them, so it is answered
 * here; every other command line is handed to the game unchanged (same process, same argv). */
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifndef KR_VERSION
#error "KR_VERSION must be defined"
#endif

static int unset(const char* name) {
  const char* value = getenv(name);
  return value == NULL || *value == '\0';
}

/* The game reads the settings file before it answers --version and refuses a bad clock
 * offset there, so only the plain case is answered here. */
static int plainVersion(int argc, char** argv) {
  return argc == 2 && strcmp(argv[1], "--version") == 0 && unset("KETTLERUN_DATA_DIR") &&
         unset("KETTLERUN_CLOCK_OFFSET");
}

int main(int argc, char** argv) {
  if (plainVersion(argc, argv)) {
    printf("kettlerun %s\n", KR_VERSION);
    return 0;
  }
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) {
    fprintf(stderr, "kettlerun: cannot find where it is installed: %s\n", strerror(errno));
    return 1;
  }
  path[n] = '\0';
  char* slash = strrchr(path, '/');
  const char game[] = "kettlerun-game";
  if (slash == NULL || (size_t)(slash + 1 - path) + sizeof game > sizeof path) {
    fprintf(stderr, "kettlerun: the install path is too long\n");
    return 1;
  }
  memcpy(slash + 1, game, sizeof game);
  execv(path, argv);
  fprintf(stderr, "kettlerun: cannot start %s: %s\n", path, strerror(errno));
  return 1;
}
