/* Preloaded into the program under the soak: writes one line per call that
 * could create, change or remove a file (an open for writing or creating,
 * mkdir, rename, link, symlink, unlink, rmdir) to the file named by
 * SOAK_WRITE_LOG, with the path made absolute. The soak then checks that
 * every such path lies inside its own folder.
 *
 * Why not strace: LeakSanitizer stops the program's threads with ptrace when
 * the program ends, and cannot do so while strace holds them. Why not a find
 * over /tmp afterwards: other people's builds and tests write there at the
 * same time, and nothing tells their files from ours. Here each line is the
 * program's own call.
 *
 * The sanitizer runtime must come first in LD_PRELOAD; its interceptors then
 * reach these wrappers through their own lookup of the next definition.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static int log_fd = -2;

static void open_log(void) {
  if (log_fd != -2) return;
  log_fd = -1;
  const char* path = getenv("SOAK_WRITE_LOG");
  if (path == NULL || *path == '\0') return;
  /* The raw call, so that opening the log is not itself logged. */
  log_fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

/* The folder a relative path is taken from: the working folder or dirfd. */
static void base_of(int dirfd, char* out, size_t size) {
  out[0] = '\0';
  if (dirfd == AT_FDCWD) {
    if (getcwd(out, size) == NULL) snprintf(out, size, "?cwd");
    return;
  }
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
  const ssize_t n = readlink(link, out, size - 1);
  if (n < 0) {
    snprintf(out, size, "?fd%d", dirfd);
  } else {
    out[n] = '\0';
  }
}

static void record(const char* what, int dirfd, const char* path) {
  open_log();
  if (log_fd < 0 || path == NULL) return;
  char line[3 * PATH_MAX + 64];
  if (path[0] == '/') {
    snprintf(line, sizeof line, "%s\t%s\n", what, path);
  } else {
    char base[PATH_MAX];
    base_of(dirfd, base, sizeof base);
    snprintf(line, sizeof line, "%s\t%s/%s\n", what, base, path);
  }
  /* One write per line: O_APPEND keeps lines from several threads whole. */
  (void)syscall(SYS_write, log_fd, line, strlen(line));
}

static int writes(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

static int fopen_writes(const char* mode) {
  return mode != NULL && (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'));
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static mode_t mode_arg(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_arg(flags, args);
  va_end(args);
  if (writes(flags)) record("open", AT_FDCWD, path);
  return NEXT(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_arg(flags, args);
  va_end(args);
  if (writes(flags)) record("open", AT_FDCWD, path);
  return NEXT(open64)(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_arg(flags, args);
  va_end(args);
  if (writes(flags)) record("open", dirfd, path);
  return NEXT(openat)(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_arg(flags, args);
  va_end(args);
  if (writes(flags)) record("open", dirfd, path);
  return NEXT(openat64)(dirfd, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
  record("creat", AT_FDCWD, path);
  return NEXT(creat)(path, mode);
}

int creat64(const char* path, mode_t mode) {
  record("creat", AT_FDCWD, path);
  return NEXT(creat64)(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
  if (fopen_writes(mode)) record("fopen", AT_FDCWD, path);
  return NEXT(fopen)(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  if (fopen_writes(mode)) record("fopen", AT_FDCWD, path);
  return NEXT(fopen64)(path, mode);
}

FILE* freopen(const char* path, const char* mode, FILE* stream) {
  if (fopen_writes(mode)) record("fopen", AT_FDCWD, path);
  return NEXT(freopen)(path, mode, stream);
}

int mkdir(const char* path, mode_t mode) {
  record("mkdir", AT_FDCWD, path);
  return NEXT(mkdir)(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
  record("mkdir", dirfd, path);
  return NEXT(mkdirat)(dirfd, path, mode);
}

int rename(const char* from, const char* to) {
  record("rename-from", AT_FDCWD, from);
  record("rename-to", AT_FDCWD, to);
  return NEXT(rename)(from, to);
}

int renameat(int fromfd, const char* from, int tofd, const char* to) {
  record("rename-from", fromfd, from);
  record("rename-to", tofd, to);
  return NEXT(renameat)(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned int flags) {
  record("rename-from", fromfd, from);
  record("rename-to", tofd, to);
  return NEXT(renameat2)(fromfd, from, tofd, to, flags);
}

int link(const char* from, const char* to) {
  record("link", AT_FDCWD, to);
  return NEXT(link)(from, to);
}

int linkat(int fromfd, const char* from, int tofd, const char* to, int flags) {
  record("link", tofd, to);
  return NEXT(linkat)(fromfd, from, tofd, to, flags);
}

int symlink(const char* target, const char* path) {
  record("symlink", AT_FDCWD, path);
  return NEXT(symlink)(target, path);
}

int symlinkat(const char* target, int dirfd, const char* path) {
  record("symlink", dirfd, path);
  return NEXT(symlinkat)(target, dirfd, path);
}

int unlink(const char* path) {
  record("unlink", AT_FDCWD, path);
  return NEXT(unlink)(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
  record("unlink", dirfd, path);
  return NEXT(unlinkat)(dirfd, path, flags);
}

int rmdir(const char* path) {
  record("rmdir", AT_FDCWD, path);
  return NEXT(rmdir)(path);
}

int remove(const char* path) {
  record("remove", AT_FDCWD, path);
  return NEXT(remove)(path);
}
