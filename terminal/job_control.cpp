#include "terminal/job_control.h"

#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

#include "terminal/terminal_rescue.h"

namespace sq {

namespace {

// Enough to pass any chain of wrappers that share the program's group; a loop cannot hold.
constexpr int kMostAncestors = 64;

std::optional<pid_t> ParentOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::ostringstream text;
  text << file.rdbuf();
  return ParentInStat(text.str());
}

}  // namespace

std::optional<pid_t> ParentInStat(std::string_view stat) {
  // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses, so the fields are
  // counted from the last closing parenthesis.
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos || stat.size() < close + 5) return std::nullopt;
  std::string_view rest = stat.substr(close + 2);  // the state, a blank, the parent
  const std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  rest.remove_prefix(blank + 1);
  pid_t parent = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
  if (error != std::errc() || end == rest.data() || parent < 0) return std::nullopt;
  return parent;
}

bool JobControlAbove() {
  const pid_t group = ::getpgrp();
  const pid_t session = ::getsid(0);
  std::optional<pid_t> pid = ::getppid();
  for (int step = 0; pid && *pid > 0 && step < kMostAncestors; ++step) {
    const pid_t theirs = ::getpgid(*pid);
    if (theirs < 0) return false;
    if (theirs != group) return ::getsid(*pid) == session;
    pid = ParentOf(*pid);
  }
  return false;
}

void SuspendFromKeyboard() {
  if (rescue::StopCaught() && JobControlAbove()) ::kill(0, SIGTSTP);
}

}  // namespace sq
