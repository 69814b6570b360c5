#include "tests/faults/fault_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/faults/terminal_check.h"

namespace sqfaults {

namespace {

using Clock = std::chrono::steady_clock;

// How long a run may take before it counts as hung: the race on the terminal takes about three
// seconds, its two pauses included.
constexpr auto kScriptLimit = std::chrono::seconds(20);
constexpr auto kTerminalLimit = std::chrono::seconds(30);
// What is typed on the terminal once the race's keys are used up: a run that went another way
// (a printer failure returns to its question) is led to its end.
constexpr char kAfterTheRace = 'N';

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A directory of its own for each run, removed with everything in it.
class WorkDirectory {
 public:
  WorkDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/sq-faults.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~WorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::vector<std::string> Environment(const Setup& setup, const Fault& fault,
                                     const WorkDirectory& work) {
  std::vector<std::string> environment = {
      "PATH=/usr/bin:/bin",
      "HOME=" + work.File(""),
      "XDG_DATA_HOME=" + work.File(""),
      "XDG_STATE_HOME=" + work.File("state"),
      "TERM=xterm-256color",
      "LANG=C.UTF-8",
      "STRIDEQUILLARY_PRINTER=" + work.File("race.prn"),
      "LD_PRELOAD=" + setup.preload,
      "SQ_FAULT_REPORT=" + work.File("report"),
  };
  if (!fault.function.empty()) {
    environment.push_back("SQ_FAULT=" + fault.function + ":" + std::to_string(fault.call) + ":" +
                          std::to_string(fault.error));
  }
  return environment;
}

// In the child: the program with the environment; standard error to its file.
[[noreturn]] void Exec(const Setup& setup, const std::vector<std::string>& environment,
                       const std::string& errors) {
  const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(126);
  std::vector<char*> pointers;
  for (const std::string& entry : environment) pointers.push_back(const_cast<char*>(entry.c_str()));
  pointers.push_back(nullptr);
  char* arguments[] = {const_cast<char*>(setup.program.c_str()), nullptr};
  ::execve(setup.program.c_str(), arguments, pointers.data());
  ::_exit(127);
}

// Waits for the child until the limit, calling tick meanwhile; kills it at the limit.
void Await(pid_t child, Clock::duration limit, Outcome& outcome,
           const std::function<void()>& tick) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (Clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      outcome.hung = true;
      return;
    }
    tick();
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

// The preload library's report: "FUNCTION N" lines at the exit, "failed ..." when it failed.
void ReadReport(const std::string& path, Outcome& outcome) {
  std::istringstream lines(ReadFile(path));
  std::string word;
  while (lines >> word) {
    if (word == "failed") {
      std::string function;
      unsigned long call = 0;
      int error = 0;
      lines >> function >> call >> error >> outcome.failedIn >> outcome.failedOn;
      outcome.failedCall = true;
      continue;
    }
    if (word == "crashed" || word == "exited") {
      std::string in;
      lines >> in >> (word == "crashed" ? outcome.crashedIn : outcome.exitedIn);
      continue;
    }
    unsigned long count = 0;
    lines >> count;
    outcome.counts[word] = count;
  }
}

void RunScript(const Setup& setup, const Fault& fault, const WorkDirectory& work,
               Outcome& outcome) {
  const auto environment = Environment(setup, fault, work);
  const pid_t child = ::fork();
  if (child == 0) {
    const int keys = ::open(setup.keys.c_str(), O_RDONLY);
    const int transcript = ::open(work.File("transcript").c_str(), O_WRONLY | O_CREAT, 0600);
    if (keys < 0 || transcript < 0 || ::dup2(keys, STDIN_FILENO) < 0 ||
        ::dup2(transcript, STDOUT_FILENO) < 0) {
      ::_exit(126);
    }
    Exec(setup, environment, work.File("stderr"));
  }
  Await(child, kScriptLimit, outcome,
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  outcome.output = ReadFile(work.File("transcript"));
  outcome.shown = outcome.output;
}

// Reads what the program wrote to the terminal so far, if anything.
void ReadTerminal(int master, std::string& output) {
  char bytes[4096];
  for (ssize_t got; (got = ::read(master, bytes, sizeof bytes)) > 0;) {
    output.append(bytes, static_cast<std::size_t>(got));
  }
}

// The keys are typed one at a time, each when the program waits for one (the preload library
// tells), so that every screen is drawn as when a person types.
class Typist {
 public:
  Typist(int master, std::string keys) : master_(master), keys_(std::move(keys)) {}
  void Next() {
    const char key = next_ < keys_.size() ? keys_[next_++] : kAfterTheRace;
    if (::write(master_, &key, 1) != 1) std::abort();
  }

 private:
  int master_;
  std::string keys_;
  std::size_t next_ = 0;
};

void RunTerminal(const Setup& setup, const Fault& fault, const WorkDirectory& work,
                 Outcome& outcome) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  int slave = -1;
  int waits[2];
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0 || ::pipe(waits) != 0) std::abort();
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  ::fcntl(waits[0], F_SETFL, O_NONBLOCK);
  termios before{};
  ::tcgetattr(slave, &before);
  auto environment = Environment(setup, fault, work);
  environment.push_back("SQ_FAULT_WAITS=" + std::to_string(waits[1]));
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    if (::ioctl(slave, TIOCSCTTY, 0) != 0 || ::dup2(slave, STDIN_FILENO) < 0 ||
        ::dup2(slave, STDOUT_FILENO) < 0) {
      ::_exit(126);
    }
    ::close(master);
    ::close(slave);
    ::close(waits[0]);
    Exec(setup, environment, work.File("stderr"));
  }
  ::close(waits[1]);
  Typist typist(master, ReadFile(setup.keys));
  Await(child, kTerminalLimit, outcome, [&] {
    pollfd ready[2] = {{master, POLLIN, 0}, {waits[0], POLLIN, 0}};
    ::poll(ready, 2, 10);
    ReadTerminal(master, outcome.output);
    char waited[64];
    for (ssize_t got; (got = ::read(waits[0], waited, sizeof waited)) > 0;) {
      for (ssize_t i = 0; i < got; ++i) typist.Next();
    }
  });
  ReadTerminal(master, outcome.output);
  termios after{};
  ::tcgetattr(slave, &after);
  const TerminalCheck check = CheckTerminal(outcome.output, before, after);
  outcome.shown = check.lastScreen;
  outcome.modesGivenBack = check.modesGivenBack;
  outcome.notGivenBack = check.notGivenBack;
  ::close(master);
  ::close(slave);
  ::close(waits[0]);
}

}  // namespace

Outcome Run(const Setup& setup, Mode mode, const Fault& fault) {
  Outcome outcome;
  const WorkDirectory work;
  if (mode == Mode::Script) {
    RunScript(setup, fault, work, outcome);
  } else {
    RunTerminal(setup, fault, work, outcome);
  }
  outcome.errors = ReadFile(work.File("stderr"));
  outcome.printed = ReadFile(work.File("race.prn"));
  ReadReport(work.File("report"), outcome);
  return outcome;
}

}  // namespace sqfaults
