#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace sq::child {

// How a child process ended: what it wrote on standard error, and its status as waitpid gives it.
struct Ending {
  std::string standardError;
  int status;
};

// The exit status of a child whose body came to its end.
inline constexpr int kBodyEnded = 7;

// Runs the body in a child process whose standard error is kept, until the child ends; the
// body's end is exit status kBodyEnded. No core is dumped.
inline Ending InChild(const std::function<void()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {"no pipe", -1};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[0]);
    body();
    ::_exit(kBodyEnded);
  }
  ::close(pipeFds[1]);
  Ending ending{{}, -1};
  char buffer[256];
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    ending.standardError.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  ::waitpid(pid, &ending.status, 0);
  return ending;
}

inline bool EndedBy(const Ending& ending, int signal) {
  return WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == signal;
}

// Whether the body came to its end, no signal ending it first.
inline bool WentOn(const Ending& ending) {
  return WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == kBodyEnded;
}

}  // namespace sq::child
