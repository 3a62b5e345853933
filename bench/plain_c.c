/* plain_c SCRIPT OUTPUT: a translation run's reading and writing done the
   plain C way, with stdio alone. It reads each line with getline, drops its
   tabs, echoes it with a line feed and a flush, keeps a copy, and at the end
   writes every kept line and a line feed to the output file. The benchmark
   compares trundlet with it. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

/* The kept lines, in an array that doubles when it fills. */
struct Lines {
  char** items;
  size_t count;
  size_t capacity;
};

static int keep(struct Lines* lines, const char* line) {
  if (lines->count == lines->capacity) {
    size_t capacity = lines->capacity ? 2 * lines->capacity : 1024;
    char** items = realloc(lines->items, capacity * sizeof *items);
    if (items == NULL) return 0;
    lines->items = items;
    lines->capacity = capacity;
  }
  char* copy = strdup(line);
  if (copy == NULL) return 0;
  lines->items[lines->count++] = copy;
  return 1;
}

/* Removes the tabs from the n bytes at line; returns the length left. */
static size_t dropTabs(char* line, size_t n) {
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (line[i] != '\t') line[kept++] = line[i];
  }
  return kept;
}

static int readScript(FILE* in, struct Lines* lines) {
  char* line = NULL;
  size_t capacity = 0;
  ssize_t got;
  int ok = 1;
  while (ok && (got = getline(&line, &capacity, in)) != -1) {
    size_t n = (size_t)got;
    if (n > 0 && line[n - 1] == '\n') --n;
    n = dropTabs(line, n);
    /* The echo: one flush, so one write, per line. */
    fwrite(line, 1, n, stdout);
    fputc('\n', stdout);
    fflush(stdout);
    line[n] = '\0';
    ok = keep(lines, line);
  }
  free(line);
  return ok && !ferror(in);
}

static int writeLines(const char* path, const struct Lines* lines) {
  FILE* out = fopen(path, "w");
  if (out == NULL) return 0;
  for (size_t i = 0; i < lines->count; ++i) {
    fputs(lines->items[i], out);
    fputc('\n', out);
  }
  int ok = !ferror(out);
  return fclose(out) == 0 && ok;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: plain_c SCRIPT OUTPUT\n", stderr);
    return 2;
  }
  FILE* in = fopen(argv[1], "r");
  if (in == NULL) return 1;
  struct Lines lines = {NULL, 0, 0};
  int ok = readScript(in, &lines);
  fclose(in);
  /* The kept lines are not freed one by one: the process's end gives the
     memory back at once. */
  return ok && writeLines(argv[2], &lines) ? 0 : 1;
}
