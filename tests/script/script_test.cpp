#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "script/script_keys.h"
#include "script/transcript.h"
#include "tests/support/cpu_time.h"
#include "tests/support/scripted_console.h"

namespace sq {
namespace {

KeyEvent C(int code) {
  return KeyEvent::Char(static_cast<std::uint8_t>(code));
}

TEST(ScriptKeySource, ReadsAFileAndReportsItsEnd) {
  char path[] = "/tmp/sq-script-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "ab\r\n", 4), 4);
  ::lseek(fd, 0, SEEK_SET);
  ScriptKeySource source(fd);
  EXPECT_EQ(*source.Take(false), C('a'));
  EXPECT_EQ(*source.Take(true), C('b'));
  EXPECT_EQ(*source.Take(false), C(13));
  EXPECT_EQ(source.Take(false)->kind, KeyEvent::Kind::EndOfInput);
  EXPECT_EQ(source.Take(true)->kind, KeyEvent::Kind::EndOfInput);
  ::close(fd);
  ::unlink(path);
}

// The keys of a script to its last byte, from a pipe and from bytes given: a sequence or a
// character the script ends in the middle of is typed as its bytes stand, and DEL is the key of
// its own code (a terminal's Backspace is a terminal's alone).
TEST(ScriptKeySource, EveryByteToTheLastIsTyped) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<KeyEvent> keys;
  };
  const Case cases[] = {
      {"a last Esc", "a\x1b", {C('a'), C(27)}},
      {"a sequence cut short", "\x1b[", {C(27), C('[')}},
      {"a last UTF-8 lead byte", "b\xc3", {C('b'), C(0xC3)}},
      {"a character cut short", "\xe2\x95", {C(0xE2), C(0x95)}},
      {"DEL and Backspace", "\x7f\x08", {C(127), C(8)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_EQ(::write(pipe[1], c.bytes.data(), c.bytes.size()),
              static_cast<ssize_t>(c.bytes.size()));
    ::close(pipe[1]);
    ScriptKeySource piped(pipe[0]);
    ScriptKeySource given(c.bytes);
    for (ScriptKeySource* source : {&piped, &given}) {
      for (const KeyEvent& key : c.keys) EXPECT_EQ(source->Take(true), key);
      EXPECT_EQ(source->Take(true), KeyEvent::End());
    }
    ::close(pipe[0]);
  }
}

// SIGUSR2 sent to one thread again and again, every few milliseconds, with a handler that does
// not make the interrupted call again: a call it is waiting in fails with EINTR.
class Interruptions {
 public:
  explicit Interruptions(pthread_t target) {
    struct sigaction action {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR2, &action, &saved_);
    sender_ = std::thread([this, target] {
      while (!stop_) {
        ::pthread_kill(target, SIGUSR2);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~Interruptions() {
    stop_ = true;
    sender_.join();
    ::sigaction(SIGUSR2, &saved_, nullptr);
  }
  Interruptions(const Interruptions&) = delete;
  Interruptions& operator=(const Interruptions&) = delete;

 private:
  struct sigaction saved_ {};
  std::atomic<bool> stop_{false};
  std::thread sender_;
};

// How long the tests that interrupt a wait keep it waiting.
constexpr std::chrono::milliseconds kInterruptedWait{200};

TEST(ScriptKeySource, AReadInterruptedByASignalIsMadeAgain) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  ScriptKeySource source(pipe[0]);
  std::thread typist([&] {
    std::this_thread::sleep_for(kInterruptedWait);
    ASSERT_EQ(::write(pipe[1], "k", 1), 1);
    ::close(pipe[1]);
  });
  {
    const Interruptions signals(::pthread_self());
    EXPECT_EQ(source.Take(true), C('k'));
  }
  typist.join();
  EXPECT_FALSE(source.Lost());
  EXPECT_EQ(source.Take(true), KeyEvent::End());
  ::close(pipe[0]);
}

// Standard input left non-blocking by whoever opened it: the keys not there yet are waited for
// in poll, the process using next to no time meanwhile.
TEST(ScriptKeySource, InputLeftNonBlockingIsWaitedForWithoutSpinning) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  ASSERT_EQ(::fcntl(pipe[0], F_SETFL, O_NONBLOCK), 0);
  ScriptKeySource source(pipe[0]);
  std::thread typist([&] {
    std::this_thread::sleep_for(testing::kBlockedWait);
    ASSERT_EQ(::write(pipe[1], "k", 1), 1);
    ::close(pipe[1]);
  });
  const auto before = testing::ProcessCpuTime();
  EXPECT_EQ(source.Take(true), C('k'));
  EXPECT_LT(testing::ProcessCpuTime() - before, testing::kMostCpuOverTheWait);
  typist.join();
  EXPECT_EQ(source.Take(true), KeyEvent::End());
  ::close(pipe[0]);
}

TEST(TranscriptDisplay, WritesChangedScreensAndTheLast) {
  char path[] = "/tmp/sq-transcript-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  {
    TranscriptDisplay transcript(fd);
    ScriptKeySource keys("xy");
    testing::MemoryPrinter paper;
    LinePrinter printer(paper.Opener());
    Console console(transcript, keys, printer);
    RunToEnd(console, [](Console& c) {
      c.SetTextWidth(40);
      c.MoveCursor(2, 3);
      c.PutText("\x9dhello\x01");
      c.WaitKey();
      c.WaitKey();  // the same screen: not written again
    });
  }
  ::close(fd);
  const std::string written = testing::ReadFile(path);
  ::unlink(path);
  const std::string screen = "\f\n\n  ¥hello☺\n" + std::string(23, '\n');
  // Two key reads on one screen, then the screen once more at the end of the run.
  EXPECT_EQ(written, screen + screen);
}

// A pipe filled up, and a reader that starts reading after the given time and reads it all.
class FullPipe {
 public:
  FullPipe(bool nonBlocking, std::chrono::milliseconds readerWaits) {
    if (::pipe(ends_) != 0 || ::fcntl(ends_[1], F_SETFL, O_NONBLOCK) != 0) std::abort();
    const std::string filler(4096, 'x');
    for (ssize_t n; (n = ::write(ends_[1], filler.data(), filler.size())) > 0;) filled_ += n;
    if (errno != EAGAIN || (!nonBlocking && ::fcntl(ends_[1], F_SETFL, 0) != 0)) std::abort();
    reader_ = std::thread([this, readerWaits] {
      std::this_thread::sleep_for(readerWaits);
      char bytes[4096];
      for (ssize_t n; (n = ::read(ends_[0], bytes, sizeof bytes)) > 0;) read_.append(bytes, n);
    });
  }
  ~FullPipe() {
    if (reader_.joinable()) ReadAfterTheFiller();
    ::close(ends_[0]);
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;

  int WritingEnd() const { return ends_[1]; }
  // Closes the writing end, and gives what the reader got after the filler.
  std::string ReadAfterTheFiller() {
    ::close(ends_[1]);
    reader_.join();
    EXPECT_GE(read_.size(), filled_);
    return read_.substr(filled_);
  }

 private:
  int ends_[2] = {-1, -1};
  std::size_t filled_ = 0;
  std::thread reader_;
  std::string read_;
};

ScreenModel WrittenWhole() {
  ScreenModel model;
  model.Reset(40);
  model.PutText("written whole");
  return model;
}

// A pipe that is full for now, its writing end left non-blocking by whoever opened it, is
// waited for in poll until its reader has room: nothing lost, the run goes on, and the process
// uses next to no time meanwhile.
TEST(TranscriptDisplay, AFullPipeIsWaitedForWithoutSpinning) {
  FullPipe pipe(true, testing::kBlockedWait);
  const ScreenModel model = WrittenWhole();
  {
    TranscriptDisplay transcript(pipe.WritingEnd());
    const auto before = testing::ProcessCpuTime();
    transcript.Finish(model);
    EXPECT_LT(testing::ProcessCpuTime() - before, testing::kMostCpuOverTheWait);
    EXPECT_FALSE(transcript.Lost());
  }
  EXPECT_EQ(pipe.ReadAfterTheFiller(), "\f\n" + ScreenText(model) + "\n");
}

// A write that waits for a full pipe and is interrupted by a signal is made again.
TEST(TranscriptDisplay, AWriteInterruptedByASignalIsMadeAgain) {
  FullPipe pipe(false, kInterruptedWait);
  const ScreenModel model = WrittenWhole();
  {
    TranscriptDisplay transcript(pipe.WritingEnd());
    const Interruptions signals(::pthread_self());
    transcript.Finish(model);
    EXPECT_FALSE(transcript.Lost());
  }
  EXPECT_EQ(pipe.ReadAfterTheFiller(), "\f\n" + ScreenText(model) + "\n");
}

}  // namespace
}  // namespace sq
