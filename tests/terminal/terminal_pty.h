#pragma once

// A pseudo-terminal for the terminal back end's tests: the program's side is the slave, the
// test types and reads on the master.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_model.h"

namespace sq::testing {

inline constexpr std::string_view kDrawn = "<<drawn>>";

inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A pseudo-terminal: the program's side is the slave, the test types and reads on the master.
class Pty {
 public:
  Pty(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
  }
  ~Pty() {
    HangUp();
    ::close(slave_);
  }
  int Slave() const { return slave_; }
  // Closes the test's side: the program's reads and writes fail from then on.
  void HangUp() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  termios Modes() const {
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes;
  }
  void Type(std::string_view bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
  }
  // Blocks until what was typed has reached the program's side.
  void AwaitTyped() const {
    pollfd ready{slave_, POLLIN, 0};
    ::poll(&ready, 1, -1);
  }
  void Resize(int rows, int columns) const {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
    std::raise(SIGWINCH);  // the test process has no controlling terminal to send it
  }
  // Reads what the program writes until the text has come (or ten seconds have passed, a
  // safety net only).
  std::string ReadUntil(std::string_view text) const {
    std::string out;
    while (out.find(text) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) break;
      char bytes[4096];
      const ssize_t n = ::read(master_, bytes, sizeof bytes);
      if (n <= 0) break;
      out.append(bytes, static_cast<std::size_t>(n));
    }
    return out;
  }
  // Everything the program has written so far: a marker is written after it on the program's
  // side and the master is read up to the marker.
  std::string Drawn() const {
    if (::write(slave_, kDrawn.data(), kDrawn.size()) < 0) std::abort();
    std::string out;
    while (out.find(kDrawn) == std::string::npos) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) break;  // a safety net only: never reached when right
      char bytes[4096];
      const ssize_t n = ::read(master_, bytes, sizeof bytes);
      if (n <= 0) break;
      out.append(bytes, static_cast<std::size_t>(n));
    }
    const std::size_t end = out.find(kDrawn);
    EXPECT_NE(end, std::string::npos) << "the marker never came back";
    return out.substr(0, end);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// What the code under test writes to standard error meanwhile.
class StandardErrorCapture {
 public:
  StandardErrorCapture() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    if (file_ == nullptr || saved_ < 0 || ::dup2(::fileno(file_), STDERR_FILENO) < 0) std::abort();
  }
  ~StandardErrorCapture() {
    Restore();
    std::fclose(file_);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
  // Standard error as it was again, and what was written to it meanwhile.
  std::string Taken() {
    Restore();
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_;
};

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
  }
};

// A narrow blue screen with a few glyphs that a terminal must never get as raw bytes.
inline ScreenModel GlyphScreen() {
  ScreenModel model;
  model.Reset(40);
  model.SetBackground(1);
  model.MoveTo(3, 5);
  for (std::uint8_t code : {157, 1, 27, 127, 219}) model.PutCode(code);
  return model;
}

// A screen from its rows as text ("" for a blank row), the cursor at the given row.
inline ScreenModel ScreenOf(const std::vector<std::string>& rows, int cursorRow) {
  ScreenModel model;
  model.Reset(40);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    model.MoveTo(static_cast<int>(i) + 1, 1);
    for (const char c : rows[i]) model.PutCode(static_cast<std::uint8_t>(c));
  }
  model.MoveTo(cursorRow, 1);
  return model;
}

}  // namespace sq::testing
