#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "script/script_keys.h"
#include "script/transcript.h"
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

TEST(TranscriptDisplay, WritesChangedScreensAndTheLast) {
  char path[] = "/tmp/sq-transcript-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  {
    TranscriptDisplay transcript(fd);
    ScriptKeySource keys("xy");
    testing::MemoryPrinter paper;
    Printer printer(paper.Opener());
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

// A pipe that is full for now, its writing end left non-blocking by whoever opened it, is
// waited for until its reader has room: nothing lost, the run goes on.
TEST(TranscriptDisplay, AFullPipeIsWaitedFor) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  ASSERT_EQ(::fcntl(pipe[1], F_SETFL, O_NONBLOCK), 0);
  const std::string filler(4096, 'x');
  std::size_t filled = 0;
  for (ssize_t n; (n = ::write(pipe[1], filler.data(), filler.size())) > 0;) filled += n;
  ASSERT_EQ(errno, EAGAIN);
  std::string read;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char bytes[4096];
    for (ssize_t n; (n = ::read(pipe[0], bytes, sizeof bytes)) > 0;) read.append(bytes, n);
  });
  ScreenModel model;
  model.Reset(40);
  model.PutText("written whole");
  {
    TranscriptDisplay transcript(pipe[1]);
    transcript.Finish(model);
    EXPECT_FALSE(transcript.Lost());
  }
  ::close(pipe[1]);
  reader.join();
  ::close(pipe[0]);
  EXPECT_EQ(read.size(), filled + 2 + ScreenText(model).size() + 1);
  EXPECT_EQ(read.substr(filled), "\f\n" + ScreenText(model) + "\n");
}

}  // namespace
}  // namespace sq
