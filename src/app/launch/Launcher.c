/* The `kettlerun` command. The whole game (kettlerun-game, beside this program) links SDL, GL,
 * FFmpeg, the mixer, the text, HTTP and crypto libraries: close to two hundred shared libraries
 * to map and relocate before main. Asking for the version needs none of them, so it is answered
 * here; the data check, autoplay and help go to kettlerun-headless (no device library), which
 * hands anything else it is given on to the game; the rest goes to the game directly. Every
 * hand-over keeps the process and its command line. */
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

/* Only a hint: kettlerun-headless parses the command line itself and hands over whatever it
 * cannot do. */
static const char* programFor(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], "--autoplay") == 0 || strcmp(argv[i], "--check-data") == 0 ||
        strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0)
      return "kettlerun-headless";
  return "kettlerun-game";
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
  const char* program = programFor(argc, argv);
  if (slash == NULL || (size_t)(slash + 1 - path) + strlen(program) + 1 > sizeof path) {
    fprintf(stderr, "kettlerun: the install path is too long\n");
    return 1;
  }
  strcpy(slash + 1, program);
  execv(path, argv);
  fprintf(stderr, "kettlerun: cannot start %s: %s\n", path, strerror(errno));
  return 1;
}
