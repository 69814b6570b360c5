#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace sq
