/*
 * Prints to real files and device files, because the bytes that arrive and the moment a file is
 * created are what matter here. The fixture gives each test a directory of its own; the later
 * tests cover the messages, the choice of device and a failure that ends a whole console run. A
 * printer opens only at its first character, so a test that expects an open error must print
 * something.
 */
#include "console/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "console/failure.h"
#include "tests/support/scripted_console.h"

namespace sq {
namespace {

class PrinterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir_ = std::filesystem::temp_directory_path() /
           ("sq-printer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "report.txt").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  Printer Make(const std::string& path) {
    return Printer(testing::ScriptedConsole::PrinterFor(path));
  }
  // Reads the file anew at each call, even while a printer still has it open.
  std::string Printed() const { return testing::ReadFile(path_); }

  std::filesystem::path dir_;
  std::string path_;
};

// The inner block destroys the first printer before the second one opens the same path, so "two"
// after "one" shows that opening appends and does not truncate.
TEST_F(PrinterFile, OpensAtFirstCharacterAndAppends) {
  {
    Printer p = Make(path_);
    EXPECT_FALSE(std::filesystem::exists(path_));
    p.PutLine("one");
  }
  Printer p = Make(path_);
  p.PutText("two");
  EXPECT_EQ(Printed(), "one\r\ntwo");  // each character is written at once
}

TEST_F(PrinterFile, ClosedPrinterOpensAgainAtTheNextCharacter) {
  // A report closes the printer at its end; a printer file moved away meanwhile is made again.
  Printer p = Make(path_);
  p.PutLine("one");
  p.Close();
  const std::string moved = (dir_ / "moved.txt").string();
  // An open file follows its rename, so without the Close before it "two" would land in moved.txt.
  std::filesystem::rename(path_, moved);
  p.PutText("two");
  EXPECT_EQ(testing::ReadFile(moved), "one\r\n");
  EXPECT_EQ(Printed(), "two");
}

// The break comes when the 81st character is put, and that character alone counts in Column, which
// is 0 on an empty line.
TEST_F(PrinterFile, LineOf81CharactersBreaksAfterThe80th) {
  Printer p = Make(path_);
  p.PutText(std::string(81, 'x'));
  EXPECT_EQ(Printed(), std::string(80, 'x') + "\r\nx");
  EXPECT_EQ(p.Column(), 1);
}

// After 31 characters the current column is 32, past 30, hence the line end. "S" then stands in
// column 30, and seven blanks lead from 31 to 38.
TEST_F(PrinterFile, FitTestAndTabs) {
  Printer p = Make(path_);
  p.PutText(std::string(31, 'n'));
  p.TabTo(30);  // past the column: a line end, then 29 blanks
  p.PutText("S");
  p.TabTo(38);
  p.PutLine("R");
  p.PutText(std::string(70, 'a'));
  p.PutText("twelve chars");  // does not fit the 10 columns left: a new line first
  EXPECT_EQ(Printed(), std::string(31, 'n') + "\r\n" + std::string(29, ' ') + "S" +
                           std::string(7, ' ') + "R\r\n" + std::string(70, 'a') +
                           "\r\ntwelve chars");
}

TEST_F(PrinterFile, EightBitCodesAreSentAsTheyAre) {
  Printer p = Make(path_);
  p.PutText("\x9d\xff\x01");
  EXPECT_EQ(Printed(), "\x9d\xff\x01");
  EXPECT_EQ(p.Column(), 2);  // the control code takes no column
}

// /dev/full opens and then refuses the write as a full disk would; the other paths already fail to
// open. Both kinds must surface from the same PutText call.
TEST_F(PrinterFile, FailuresGiveThePrinterMessages) {
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {"/dev/full", "Out of paper"},
      {(dir_ / "missing" / "lp0").string(), "Device unavailable"},
      {dir_.string(), "Device unavailable"},     // a directory cannot take a report
      {"/proc/self/exe", "Device unavailable"},  // a running program cannot be written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Printer p = Make(c.path);
    try {
      p.PutText("*");
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.message, c.message);
      EXPECT_TRUE(f.located);
    }
  }
}

TEST(PrinterMessage, FromSystemErrors) {
  // STREQ compares the characters; EXPECT_EQ on C strings would compare addresses.
  EXPECT_STREQ(PrinterMessage(ENOSPC), "Out of paper");
  EXPECT_STREQ(PrinterMessage(EIO), "Device fault");
  EXPECT_STREQ(PrinterMessage(ENOENT), "Device unavailable");
  EXPECT_STREQ(PrinterMessage(ENODEV), "Device unavailable");
  EXPECT_STREQ(PrinterMessage(EINVAL), "Device I/O error");
}

TEST(PrinterSetting, NamedPathOrFirstPrinter) {
  ::setenv("STRIDEQUILLARY_PRINTER", "/tmp/report.prn", 1);
  PrinterSetting named = PrinterSetting::FromEnvironment();
  EXPECT_EQ(named.path, "/tmp/report.prn");
  EXPECT_TRUE(named.named);
  ::unsetenv("STRIDEQUILLARY_PRINTER");
  // The variable must be unset by now, since it would name the printer again. Which of the two
  // devices is chosen depends on the machine, so either passes.
  PrinterSetting first = PrinterSetting::FromEnvironment();
  EXPECT_FALSE(first.named);
  EXPECT_TRUE(first.path == "/dev/usb/lp0" || first.path == "/dev/lp0");
}

TEST(PrinterDevice, DefaultDeviceIsNeverCreated) {
  const std::string path = "/tmp/sq-no-such-printer-" + std::to_string(::getpid());
  PrinterSetting setting;
  setting.path = path;
  // An unnamed printer must already exist, whereas a path named by the user is created when
  // missing.
  setting.named = false;
  Printer p(setting);
  EXPECT_THROW(p.PutText("x"), Failure);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PrinterDevice, FailureEndsTheRunWithTheLocatedReport) {
  // The "k" answers the closing "Hit any key" prompt.
  testing::ScriptedConsole sc("k", "/dev/full");
  EXPECT_EQ(sc.Run([](Console& c) {
    c.SetTextWidth(40);
    c.PrinterChannel().PutText("*");
  }),
            0);
  std::string flat = sc.display.finalScreen;
  // The report has 52 characters and wraps at 40 columns, so the rows are joined before the
  // search.
  std::erase(flat, '\n');
  EXPECT_NE(flat.find("Out of paper in module STRDQLRY at address 1F3A:04C2"), std::string::npos);
  EXPECT_NE(flat.find("Hit any key to return to system"), std::string::npos);
}

}  // namespace
}  // namespace sq
