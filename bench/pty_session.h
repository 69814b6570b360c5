#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vt_screen/vt_screen.h"

namespace sqbench {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// A measurement that could not be made; the message says what was missing.
class ProbeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The environment a measured program gets: this process's own, with the given variables set
// (or, with an empty value, removed).
std::vector<std::string> ChildEnvironment(
    const std::vector<std::pair<std::string, std::string>>& changes);

// CPU time (user + system) that a process has used so far, from /proc/PID/stat, in clock
// ticks; and the length of one tick in milliseconds.
long CpuTicks(pid_t pid);
double MillisecondsPerTick();
// The same to the nanosecond, from the scheduler's figures of every thread
// (/proc/PID/task/*/schedstat); -1 where the kernel keeps none.
long long RunNanoseconds(pid_t pid);
// The peak resident memory of a process so far (VmHWM of /proc/PID/status), in KiB.
long PeakResidentKiB(pid_t pid);

// The program running on a pseudo-terminal of 25 rows by 80 columns that this process holds
// the other end of: whatever the program writes is counted and read by a VtScreen, and keys
// are typed by writing to it. The program is stopped when the session ends.
class PtySession {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  PtySession(const std::string& program, const std::vector<std::string>& environment);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  const sqvt::VtScreen& Screen() const { return screen_; }
  // Bytes the program has written to the terminal since it started.
  std::size_t BytesWritten() const { return bytes_; }

  // Reads what the program writes until the screen shows the text on the given row (-1: on
  // any row); false when the limit passes first or the program ends.
  bool WaitForText(std::string_view text, Milliseconds limit, int row = -1);
  // As WaitForText, but a missing text is a ProbeError naming what was awaited.
  void Expect(std::string_view text, Milliseconds limit, int row = -1);
  // Reads until nothing has come for `quiet` (or `limit` has passed); returns the bytes read.
  std::size_t ReadUntilQuiet(Milliseconds quiet, Milliseconds limit);
  // Keeps reading for the whole time; returns the bytes read.
  std::size_t ReadFor(Milliseconds time);
  // Types the keys.
  void Type(std::string_view keys);
  // Types the keys as a paste does, all at once however many: written as fast as the program
  // takes them, what it writes meanwhile read, so that neither side waits for the other.
  void Paste(std::string_view keys);
  // Copies every byte read from now on to the file descriptor, each read marked off (-1: none).
  void LogTo(int fd) { log_ = fd; }
  // Whether the program is still running; once it has ended, its wait status.
  bool Running();
  std::optional<int> WaitStatus() const { return status_; }
  // Waits up to the limit for the program to end by itself; true when it has.
  bool WaitForExit(Milliseconds limit);

 private:
  // Reads once, waiting at most `wait`; returns the bytes read (0 when none came).
  std::size_t ReadOnce(Milliseconds wait);
  void Stop();

  pid_t pid_ = -1;
  int master_ = -1;
  bool masterOpen_ = false;
  Clock::time_point started_;
  sqvt::VtScreen screen_{kRows, kColumns};
  std::size_t bytes_ = 0;
  std::optional<int> status_;
  int log_ = -1;
};

}  // namespace sqbench
