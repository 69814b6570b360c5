/*
 * Runs a program on a pseudo-terminal and plays the user in front of it, typing keys and reading
 * what comes back. Output passes through ReadOnce, which counts it, logs it, feeds the emulated
 * screen and types back the screen's replies; the waiting methods are loops around it. Running
 * collects the exit status once and keeps it for the others. The free functions build the child's
 * environment and read its CPU time and memory from /proc.
 */
#include "bench/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace sqbench {

std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& changes) {
  // The probe's own variables come first and the changes are laid over them. An empty value
  // removes the variable: {"LINES", ""} leaves the child without LINES, not with an empty one.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      variables.erase(name);
    } else {
      variables[name] = value;
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : variables) out.push_back(name + "=" + value);
  return out;
}

long CpuTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold blanks: the fields are counted after its end.
  const auto close = text.rfind(')');
  if (close == std::string::npos) throw ProbeError("no /proc/PID/stat for the program");
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  long utime = 0;
  long stime = 0;
  // Field 3 (the state) comes first; utime and stime are fields 14 and 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stol(field);
    if (number == 15) stime = std::stol(field);
  }
  return utime + stime;
}

long long RunNanoseconds(pid_t pid) {
  long long total = 0;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream file(task.path() / "schedstat");
    long long ns = 0;
    // The first number in schedstat is the thread's time on a CPU. One unreadable file gives -1
    // for the whole sum, which Idle reports as no schedstat.
    if (!(file >> ns)) return -1;
    total += ns;
  }
  return error ? -1 : total;
}

long PeakResidentKiB(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    // In "VmHWM:   2048 kB" the conversion skips the blanks after the six-character label and
    // stops at the unit, giving 2048.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  throw ProbeError("no VmHWM in /proc/PID/status for the program");
}

double MillisecondsPerTick() {
  return 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

PtySession::PtySession(const std::string& program, const std::vector<std::string>& environment) {
  // O_NOCTTY keeps the probe from taking this as its own controlling terminal, and O_CLOEXEC
  // closes the master side in the child at exec.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw ProbeError(std::string("no pseudo-terminal: ") + std::strerror(errno));
  }
  masterOpen_ = true;
  const std::string slave = ::ptsname(master_);
  winsize size{};
  // The size is set before the fork, so the program finds it in place at its first look.
  size.ws_row = kRows;
  size.ws_col = kColumns;
  ::ioctl(master_, TIOCSWINSZ, &size);

  // These pointers borrow the caller's strings, and the arrays are complete before the fork,
  // leaving the child little to do before exec.
  std::vector<char*> envp;
  for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

  // Taken before the fork, so start-up times include the fork and the exec.
  started_ = Clock::now();
  pid_ = ::fork();
  if (pid_ < 0) throw ProbeError(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    ::setsid();
    // After setsid the child leads a session without a controlling terminal, which TIOCSCTTY
    // requires.
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0) ::_exit(126);
    ::ioctl(fd, TIOCSCTTY, 0);
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    // A descriptor of 0, 1 or 2 is itself one of the standard streams and must stay open.
    if (fd > STDERR_FILENO) ::close(fd);
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
}

PtySession::~PtySession() {
  // Stop still reads from the master side, so the close comes after it.
  Stop();
  if (masterOpen_) ::close(master_);
}

void PtySession::Stop() {
  // Once the status is collected the process number may belong to another process, so no signal is
  // sent.
  if (pid_ <= 0 || status_) return;
  if (!Running()) return;
  ::kill(pid_, SIGTERM);
  // Keep reading, so that a program putting its terminal back is not blocked on output.
  const auto deadline = Clock::now() + Milliseconds(2000);
  while (Clock::now() < deadline && Running()) ReadOnce(Milliseconds(20));
  if (Running()) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    if (::waitpid(pid_, &status, 0) == pid_) status_ = status;
  }
}

bool PtySession::Running() {
  if (status_) return false;
  int status = 0;
  const pid_t got = ::waitpid(pid_, &status, WNOHANG);
  if (got == pid_) {
    // The system hands out an exit status once; it is kept here for later calls.
    status_ = status;
    return false;
  }
  return true;
}

std::size_t PtySession::ReadOnce(Milliseconds wait) {
  if (!masterOpen_) {
    // Sleeping for the wait keeps the loops that call this from spinning.
    std::this_thread::sleep_for(wait);
    return 0;
  }
  pollfd ready{master_, POLLIN, 0};
  const int n = ::poll(&ready, 1, static_cast<int>(wait.count()));
  if (n <= 0) return 0;
  char buffer[65536];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) {
    // EIO: nobody holds the terminal (yet, or any more): the program is starting or ending.
    if (got < 0 && errno == EINTR) return 0;
    std::this_thread::sleep_for(wait);
    return 0;
  }
  const auto count = static_cast<std::size_t>(got);
  bytes_ += count;
  if (log_ >= 0) {
    const std::string mark = "\n--- " + std::to_string(count) + " bytes\n";
    // A failed write ends the logging but not the measurement.
    if (::write(log_, mark.data(), mark.size()) < 0 || ::write(log_, buffer, count) < 0) log_ = -1;
  }
  screen_.Feed({buffer, count});
  const std::string replies = screen_.TakeReplies();
  // A program that asks its terminal a question may wait for the answer, so replies go back at
  // once.
  if (!replies.empty()) Type(replies);
  return count;
}

bool PtySession::WaitForText(std::string_view text, Milliseconds limit, int row) {
  const auto deadline = Clock::now() + limit;
  auto shown = [&] { return row < 0 ? screen_.Contains(text) : screen_.RowContains(row, text); };
  while (!shown()) {
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    // Giving up takes both no data and an ended program, so output left behind by the exit is
    // still read first.
    if (ReadOnce(std::min(left, Milliseconds(50))) == 0 && !Running()) return shown();
  }
  return true;
}

void PtySession::Expect(std::string_view text, Milliseconds limit, int row) {
  if (WaitForText(text, limit, row)) return;
  std::string where = row < 0 ? "" : " on row " + std::to_string(row + 1);
  std::string state = Running() ? "" : " (the program had ended)";
  // The reason stays on the first line and the screen follows, because Missing puts just the first
  // line on standard output.
  throw ProbeError("\"" + std::string(text) + "\" not shown" + where + " within " +
                   std::to_string(limit.count()) + " ms" + state + "; the screen:\n" +
                   screen_.Dump());
}

std::size_t PtySession::ReadUntilQuiet(Milliseconds quiet, Milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::size_t total = 0;
  // Counting from the start lets a program that writes nothing end the wait after the quiet time;
  // the limit ends it for one that never stops writing.
  auto lastData = Clock::now();
  while (Clock::now() < deadline) {
    const std::size_t got = ReadOnce(Milliseconds(10));
    if (got > 0) {
      total += got;
      lastData = Clock::now();
    } else if (Clock::now() - lastData >= quiet) {
      break;
    }
  }
  return total;
}

std::size_t PtySession::ReadFor(Milliseconds time) {
  const auto deadline = Clock::now() + time;
  std::size_t total = 0;
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    total += ReadOnce(
        std::min(std::chrono::duration_cast<Milliseconds>(deadline - now), Milliseconds(100)));
  }
  return total;
}

void PtySession::Type(std::string_view keys) {
  if (log_ >= 0) {
    const std::string mark = "\n--- typed " + std::to_string(keys.size()) + "\n";
    if (::write(log_, mark.data(), mark.size()) < 0) log_ = -1;
  }
  while (!keys.empty()) {
    // A write may take only part of the keys, so the rest is offered again.
    const ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ProbeError("cannot type on the program's terminal");
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::Paste(std::string_view keys) {
  // Writing and reading must alternate: a program blocked on its own unread output would stop
  // taking keys, and a blocking write here would then wait forever. The old flags are kept because
  // Type expects blocking writes.
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  while (!keys.empty()) {
    pollfd ready{master_, POLLIN | POLLOUT, 0};
    // Five seconds with neither output to read nor room to write count as a stuck program.
    if (::poll(&ready, 1, 5000) <= 0) {
      ::fcntl(master_, F_SETFL, flags);
      throw ProbeError("the program stopped taking the paste");
    }
    if ((ready.revents & POLLIN) != 0) ReadOnce(Milliseconds(0));
    if ((ready.revents & POLLOUT) == 0) continue;
    // Small pieces let output be drained between writes; 1 MB takes at least 256 of them.
    const ssize_t n = ::write(master_, keys.data(), std::min<std::size_t>(keys.size(), 4096));
    if (n > 0) keys.remove_prefix(static_cast<std::size_t>(n));
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      ::fcntl(master_, F_SETFL, flags);
      throw ProbeError("cannot paste on the program's terminal");
    }
  }
  ::fcntl(master_, F_SETFL, flags);
}

bool PtySession::WaitForExit(Milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Running()) {
    if (Clock::now() >= deadline) return false;
    // Reading goes on during the wait, so that a program writing its last output can finish.
    ReadOnce(Milliseconds(20));
  }
  return true;
}

}  // namespace sqbench
