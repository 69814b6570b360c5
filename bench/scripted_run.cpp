/*
 * Builds the keystrokes of a scripted session and runs a program on them, timing it. HorseLines
 * gives the answers for one horse and RaceScript strings them into races; RunScripted takes its
 * input from a file, so such keys have to be on disk before it is called. The child reads that
 * file as standard input, and its output goes either to /dev/null or through a pipe that the
 * parent drains into one StreamCounter per text before reaping the child.
 */
#include "bench/scripted_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bench/pty_session.h"

namespace sqbench {

// Eleven answers, the first "\n" ending the name. Only the name varies between horses, and a
// newline inside it would push every later answer on to the next question. Some questions may hang
// on earlier answers (bench/record_bench.cpp fills in tier and wins only under AsksTier and
// AsksWins), so a changed value may call for more or fewer lines.
std::string HorseLines(std::string_view name) {
  std::string lines(name);
  lines += "\n3\n5\n2024\nU\n2\n3\n1\n20\n3\n2\n";
  return lines;
}

// Form answers end in a newline, single-key screens take a bare key. RaceScript(2, 1) is " ", then
// for race 1 "4\n", the lines of "1 Pacer 1", "XXX\n" and " NY", and for race 2 the same with "1
// Pacer 2" and " NN".
std::string RaceScript(int races, int horsesPerRace) {
  std::string keys = " ";  // the notice screen
  for (int race = 1; race <= races; ++race) {
    keys += "4\n";
    for (int horse = 1; horse <= horsesPerRace; ++horse) {
      keys += HorseLines(std::to_string(horse) + " Pacer " + std::to_string(race));
    }
    if (horsesPerRace < 10) keys += "XXX\n";
    keys += " ";                       // the advisory page
    keys += "N";                       // no hard copy
    keys += race < races ? "Y" : "N";  // another race?
  }
  return keys;
}

namespace {

// Counts the occurrences of one text in a stream read piece by piece.
class StreamCounter {
 public:
  explicit StreamCounter(std::string text) : text_(std::move(text)) {}
  // A text may be cut by the end of a read, so the tail of the window is carried over. Counting
  // "abc", the piece "xab" leaves "ab" behind, and a next piece starting with "c" completes the
  // match.
  void Feed(std::string_view piece) {
    window_.append(piece);
    std::size_t at = 0;
    while ((at = window_.find(text_, at)) != std::string::npos) {
      ++count_;
      at += text_.size();
    }
    // Keep only what could still begin the text.
    const std::size_t keep = text_.size() > 0 ? text_.size() - 1 : 0;
    // One byte less than the text cannot hold a whole match, so the tail adds nothing to the count
    // by itself.
    if (window_.size() > keep) window_.erase(0, window_.size() - keep);
  }
  std::size_t Count() const { return count_; }

 private:
  std::string text_;
  std::string window_;
  std::size_t count_ = 0;
};

}  // namespace

ScriptedRun RunScripted(const std::string& program, const std::string& inputPath,
                        const std::vector<std::string>& environment, bool toDevNull,
                        const std::vector<std::string>& texts) {
  // Opened before the fork, so that an unreadable file is a ProbeError here and not a failure
  // inside the child. Every descriptor is close-on-exec; the child keeps only the copies dup2 puts
  // on 0, 1 and 2.
  const int input = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) throw ProbeError("cannot open " + inputPath);
  int pipeFds[2] = {-1, -1};
  int output = -1;
  if (toDevNull) {
    output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  } else {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw ProbeError("pipe failed");
    output = pipeFds[1];
  }
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

  std::vector<char*> envp;
  // The pointers borrow from `environment`, which outlives the execve call.
  for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

  const auto started = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) throw ProbeError(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    ::setsid();  // no controlling terminal: the program must not find one
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
  ::close(input);
  ::close(null);
  ::close(output);

  ScriptedRun run;
  std::vector<StreamCounter> counters;
  for (const auto& text : texts) counters.emplace_back(text);
  if (!toDevNull) {
    char buffer[65536];
    // Drained to the end before wait4: a child with a full pipe would block in its write and never
    // exit. The end is seen only because the parent has closed its own copy of the write end.
    for (;;) {
      const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      run.transcriptBytes += static_cast<std::size_t>(got);
      for (auto& counter : counters) counter.Feed({buffer, static_cast<std::size_t>(got)});
    }
    ::close(pipeFds[0]);
  }
  rusage usage{};
  int status = 0;
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw ProbeError("wait4 failed");
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  // The raw status, to be taken apart with WIFEXITED and its kin; a failed execve shows as exit
  // code 127.
  run.waitStatus = status;
  run.peakResidentKiB = usage.ru_maxrss;
  // In the order of `texts`, one entry for each; with toDevNull nothing was fed, so they are all
  // 0.
  for (const auto& counter : counters) run.counts.push_back(counter.Count());
  return run;
}

}  // namespace sqbench
