/*
 * Preloaded into the program under test (LD_PRELOAD): counts the calls of write, read, poll,
 * open, close, ioctl, tcsetattr, fsync, malloc, calloc and realloc made once main has begun, and
 * makes one of them fail.
 *
 *   SQ_FAULT=FUNCTION:N:ERRNO   the Nth call of FUNCTION fails with the error number ERRNO
 *                               (malloc, calloc and realloc return NULL with ENOMEM)
 *   SQ_FAULT_REPORT=PATH        where the counts go when the process exits, one "FUNCTION N"
 *                               a line, and a line "failed FUNCTION N ERRNO OBJECT FD" the
 *                               moment the call is failed: OBJECT the file name of the library
 *                               (or the program) that made the call, FD its descriptor (-1 for
 *                               the calls on none: poll, open and the allocations)
 *   SQ_FAULT_WAITS=FD           a byte written to the descriptor each time the program starts
 *                               to wait without end in poll (for a key, as a rule): the driver
 *                               then types the next one
 *
 * A crash, and a call of exit() from anywhere but the end of main, are reported too ("crashed
 * in OBJECT", "exited in OBJECT"), OBJECT being where the code at fault lies: the first caller
 * outside this library and the C library, which blames whoever handed it a bad argument.
 *
 * Its own input and output go through syscall(), so that it never counts itself; the functions
 * it stands in for are found with dlsym once, before main.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

enum Function {
  Write,
  Read,
  Poll,
  Open,
  Close,
  Ioctl,
  Tcsetattr,
  Fsync,
  Malloc,
  Calloc,
  Realloc,
  FunctionCount
};

static const char* const kNames[FunctionCount] = {"write",  "read",   "poll",      "open",
                                                  "close",  "ioctl",  "tcsetattr", "fsync",
                                                  "malloc", "calloc", "realloc"};

static unsigned long counts[FunctionCount];
static int counting;
static int faultFunction = -1;
static unsigned long faultCall;
static int faultError;
static char reportPath[4096];
static int waitsFd = -1;

static ssize_t (*realWrite)(int, const void*, size_t);
static ssize_t (*realRead)(int, void*, size_t);
static int (*realPoll)(struct pollfd*, nfds_t, int);
static int (*realOpen)(const char*, int, ...);
static int (*realClose)(int);
static int (*realIoctl)(int, unsigned long, ...);
static int (*realTcsetattr)(int, int, const struct termios*);
static int (*realFsync)(int);
static void (*realExit)(int);
extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);

static void Append(char* line, size_t* length, const char* text) {
  while (*text != '\0' && *length < 127) line[(*length)++] = *text++;
}

static void AppendNumber(char* line, size_t* length, unsigned long value) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0 && *length < 127) line[(*length)++] = digits[--count];
}

static void Report(const char* line, size_t length) {
  if (reportPath[0] == '\0') return;
  const long fd =
      syscall(SYS_openat, AT_FDCWD, reportPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  syscall(SYS_write, fd, line, length);
  syscall(SYS_close, fd);
}

/* The file name, without its directory, of the object holding the code at the address. */
static const char* ObjectOf(const void* address) {
  Dl_info found;
  if (dladdr(address, &found) == 0 || found.dli_fname == NULL) return "?";
  const char* name = strrchr(found.dli_fname, '/');
  return name != NULL ? name + 1 : found.dli_fname;
}

/* Whether this call, made from the code at caller on the descriptor fd, is the one to fail:
   counted from main on. */
static int Fails(enum Function function, const void* caller, int fd) {
  if (!counting) return 0;
  const unsigned long call = ++counts[function];
  if ((int)function != faultFunction || call != faultCall) return 0;
  char line[128];
  size_t length = 0;
  Append(line, &length, "failed ");
  Append(line, &length, kNames[function]);
  Append(line, &length, " ");
  AppendNumber(line, &length, call);
  Append(line, &length, " ");
  AppendNumber(line, &length, (unsigned long)faultError);
  Append(line, &length, " ");
  Append(line, &length, ObjectOf(caller));
  Append(line, &length, fd < 0 ? " -" : " ");
  AppendNumber(line, &length, (unsigned long)(fd < 0 ? 1 : fd));
  Append(line, &length, "\n");
  Report(line, length);
  return 1;
}

/* The object of the first code on the stack outside this library and the C library; NULL when
   there is none (the end of main, say). */
static const char* CodeAtFault(void) {
  void* frames[48];
  const int count = backtrace(frames, 48);
  const char* self = ObjectOf((const void*)&ObjectOf);
  for (int i = 0; i < count; ++i) {
    const char* object = ObjectOf(frames[i]);
    if (strcmp(object, self) != 0 && strncmp(object, "libc.so", 7) != 0) return object;
  }
  return NULL;
}

static void ReportWhere(const char* what) {
  const char* object = CodeAtFault();
  if (object == NULL) return;
  char line[128];
  size_t length = 0;
  Append(line, &length, what);
  Append(line, &length, object);
  Append(line, &length, "\n");
  Report(line, length);
}

/* Reports the crash, then lets it take its course: a fault comes back at once, with the action
   reset; a signal raised is raised again. */
static void OnCrash(int signal, siginfo_t* info, void* context) {
  (void)context;
  counting = 0;
  ReportWhere("crashed in ");
  if (info == NULL || info->si_code <= 0) raise(signal);
}

static void ReadSetting(void) {
  const char* fault = getenv("SQ_FAULT");
  const char* report = getenv("SQ_FAULT_REPORT");
  const char* waits = getenv("SQ_FAULT_WAITS");
  if (report != NULL && strlen(report) < sizeof reportPath) strcpy(reportPath, report);
  if (waits != NULL) waitsFd = atoi(waits);
  if (fault == NULL) return;
  for (int function = 0; function < FunctionCount; ++function) {
    const size_t length = strlen(kNames[function]);
    if (strncmp(fault, kNames[function], length) != 0 || fault[length] != ':') continue;
    char* end = NULL;
    faultCall = strtoul(fault + length + 1, &end, 10);
    if (*end == ':') faultError = (int)strtol(end + 1, NULL, 10);
    faultFunction = function;
  }
}

__attribute__((constructor)) static void Prepare(void) {
  realWrite = dlsym(RTLD_NEXT, "write");
  realRead = dlsym(RTLD_NEXT, "read");
  realPoll = dlsym(RTLD_NEXT, "poll");
  realOpen = dlsym(RTLD_NEXT, "open");
  realClose = dlsym(RTLD_NEXT, "close");
  realIoctl = dlsym(RTLD_NEXT, "ioctl");
  realTcsetattr = dlsym(RTLD_NEXT, "tcsetattr");
  realFsync = dlsym(RTLD_NEXT, "fsync");
  realExit = dlsym(RTLD_NEXT, "exit");
  ReadSetting();
  /* The first backtrace loads what it needs; a crash must not be the first. */
  void* frames[1];
  backtrace(frames, 1);
  struct sigaction crash;
  memset(&crash, 0, sizeof crash);
  crash.sa_sigaction = OnCrash;
  crash.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
  const int crashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
  for (size_t i = 0; i < sizeof crashes / sizeof crashes[0]; ++i)
    sigaction(crashes[i], &crash, NULL);
}

__attribute__((destructor)) static void ReportCounts(void) {
  counting = 0;
  char line[128];
  for (int function = 0; function < FunctionCount; ++function) {
    size_t length = 0;
    Append(line, &length, kNames[function]);
    Append(line, &length, " ");
    AppendNumber(line, &length, counts[function]);
    Append(line, &length, "\n");
    Report(line, length);
  }
}

/* Counting begins with main: what the loader and the libraries do before it is the same for
   every run, and not the program's doing. */
typedef int (*MainFunction)(int, char**, char**);
static MainFunction realMain;

static int CountedMain(int argc, char** argv, char** environment) {
  counting = 1;
  return realMain(argc, argv, environment);
}

int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(void),
                      void (*fini)(void), void (*rtldFini)(void), void* stackEnd) {
  typedef int (*Start)(MainFunction, int, char**, void (*)(void), void (*)(void), void (*)(void),
                       void*);
  const Start start = (Start)dlsym(RTLD_NEXT, "__libc_start_main");
  realMain = main;
  return start(CountedMain, argc, argv, init, fini, rtldFini, stackEnd);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  if (Fails(Write, __builtin_return_address(0), fd)) {
    errno = faultError;
    return -1;
  }
  return realWrite(fd, bytes, count);
}

ssize_t read(int fd, void* bytes, size_t count) {
  if (Fails(Read, __builtin_return_address(0), fd)) {
    errno = faultError;
    return -1;
  }
  return realRead(fd, bytes, count);
}

int poll(struct pollfd* fds, nfds_t count, int timeout) {
  if (Fails(Poll, __builtin_return_address(0), -1)) {
    errno = faultError;
    return -1;
  }
  if (timeout < 0 && waitsFd >= 0) syscall(SYS_write, waitsFd, "w", 1);
  return realPoll(fds, count, timeout);
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  if (Fails(Open, __builtin_return_address(0), -1)) {
    errno = faultError;
    return -1;
  }
  return realOpen(path, flags, mode);
}

/* As on Linux, a close that fails has released the descriptor all the same, unless it was no
   descriptor at all. */
int close(int fd) {
  if (Fails(Close, __builtin_return_address(0), fd)) {
    if (faultError != EBADF) realClose(fd);
    errno = faultError;
    return -1;
  }
  return realClose(fd);
}

int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (Fails(Ioctl, __builtin_return_address(0), fd)) {
    errno = faultError;
    return -1;
  }
  return realIoctl(fd, request, argument);
}

int tcsetattr(int fd, int when, const struct termios* modes) {
  if (Fails(Tcsetattr, __builtin_return_address(0), fd)) {
    errno = faultError;
    return -1;
  }
  return realTcsetattr(fd, when, modes);
}

int fsync(int fd) {
  if (Fails(Fsync, __builtin_return_address(0), fd)) {
    errno = faultError;
    return -1;
  }
  return realFsync(fd);
}

void* malloc(size_t size) {
  if (Fails(Malloc, __builtin_return_address(0), -1)) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  if (Fails(Calloc, __builtin_return_address(0), -1)) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  if (Fails(Realloc, __builtin_return_address(0), -1)) {
    errno = ENOMEM;
    return NULL;
  }
  return __libc_realloc(block, size);
}

void exit(int status) {
  if (counting) ReportWhere("exited in ");
  realExit(status);
  _exit(status);
}
