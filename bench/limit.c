/* limit [--quiet | --reports] SCRIPT OUTPUT: the least work any translation
   run must do, counted in system calls. It reads the whole script into one
   buffer, removes its tabs in place, echoes each line with its line feed in
   one write(2) straight from the buffer, and writes the tab-free script as
   the output in large writes. No run can do less, so the benchmark measures
   how close trundlet comes.

   --quiet is the least work of a run on the build path (trundlet --quiet):
   no echo, and the output written to a temporary file beside OUTPUT and
   renamed over it. --reports also writes, after each empty line (a line that
   trundlet reports), a second console line, as a report is. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* The size of each write to the output file. */
enum { kOutputChunk = 1 << 20 };

/* Writes all n bytes, going on after a short write or a signal. */
static int writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t put = write(fd, data, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return 0;
    data += put;
    n -= (size_t)put;
  }
  return 1;
}

/* Reads the file at path into one buffer of its size and a byte to spare for
   a closing line feed; NULL when it cannot be read. */
static char* readAll(const char* path, size_t* size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return NULL;
  struct stat info;
  char* data = NULL;
  if (fstat(fd, &info) == 0) data = malloc((size_t)info.st_size + 1);
  size_t have = 0;
  while (data != NULL && have < (size_t)info.st_size) {
    ssize_t got = read(fd, data + have, (size_t)info.st_size - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      free(data);
      data = NULL;
    }
    if (got <= 0) break;
    have += (size_t)got;
  }
  close(fd);
  *size = have;
  return data;
}

/* Removes the tabs from the size bytes at data, moving each run between two
   tabs down once; returns the size left. */
static size_t dropTabs(char* data, size_t size) {
  char* end = data + size;
  char* to = memchr(data, '\t', size);
  if (to == NULL) return size;
  for (char* from = to + 1; from < end;) {
    char* tab = memchr(from, '\t', (size_t)(end - from));
    char* stop = tab != NULL ? tab : end;
    memmove(to, from, (size_t)(stop - from));
    to += stop - from;
    from = stop + 1;
  }
  return (size_t)(to - data);
}

/* The echo: one write per line, its line feed included. The buffer ends in a
   line feed, so every line has one. */
static int echoLines(const char* data, size_t size) {
  const char* end = data + size;
  for (const char* line = data; line < end;) {
    const char* feed = memchr(line, '\n', (size_t)(end - line));
    if (!writeAll(STDOUT_FILENO, line, (size_t)(feed + 1 - line))) return 0;
    line = feed + 1;
  }
  return 1;
}

/* The echo with reports: an empty line, which trundlet reports, gets a
   second console line of its own. */
static int echoWithReports(const char* data, size_t size) {
  static const char kReport[] = "The following line is invalid: \n";
  const char* end = data + size;
  for (const char* line = data; line < end;) {
    const char* feed = memchr(line, '\n', (size_t)(end - line));
    if (!writeAll(STDOUT_FILENO, line, (size_t)(feed + 1 - line))) return 0;
    if (feed == line && !writeAll(STDOUT_FILENO, kReport, sizeof kReport - 1)) return 0;
    line = feed + 1;
  }
  return 1;
}

static int writeOutput(const char* path, const char* data, size_t size) {
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return 0;
  int ok = 1;
  for (size_t done = 0; ok && done < size; done += kOutputChunk) {
    size_t n = size - done < kOutputChunk ? size - done : kOutputChunk;
    ok = writeAll(fd, data + done, n);
  }
  return close(fd) == 0 && ok;
}

/* The output as the build path writes it: into a new file beside `path`,
   renamed over it once it is complete. */
static int replaceOutput(const char* path, const char* data, size_t size) {
  char temporary[4096];
  int n = snprintf(temporary, sizeof temporary, "%s.limit-%ld.tmp", path, (long)getpid());
  if (n < 0 || (size_t)n >= sizeof temporary) return 0;
  return writeOutput(temporary, data, size) && rename(temporary, path) == 0;
}

int main(int argc, char** argv) {
  int quiet = argc > 1 && strcmp(argv[1], "--quiet") == 0;
  int reports = argc > 1 && strcmp(argv[1], "--reports") == 0;
  argv += quiet || reports;
  argc -= quiet || reports;
  if (argc < 3) {
    fputs("usage: limit [--quiet | --reports] SCRIPT OUTPUT\n", stderr);
    return 2;
  }
  size_t size = 0;
  char* data = readAll(argv[1], &size);
  if (data == NULL) return 1;
  /* A last line without its line feed gets one, as getline would give it,
     even when nothing but tabs was on it. */
  int closeLast = size > 0 && data[size - 1] != '\n';
  size = dropTabs(data, size);
  if (closeLast) data[size++] = '\n';
  int ok = quiet     ? replaceOutput(argv[2], data, size)
           : reports ? echoWithReports(data, size) && writeOutput(argv[2], data, size)
                     : echoLines(data, size) && writeOutput(argv[2], data, size);
  free(data);
  return ok ? 0 : 1;
}
