/*
 * Drives the line printer against real files, /dev/full and a pipe, and checks the rules around
 * it: which destination a setting picks, which message a system error becomes, and how long a busy
 * device is waited for. Printers are mostly built from a path and opened by their first character,
 * so the tests change the file system between calls to see when an open happens. Trouble arrives
 * as a Failure whose message is compared. The tests that set environment variables remove them
 * again, since the whole process shares them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/line_printer.h"
#include "printer/busy_waiting_time.h"
#include "printer/device_printer.h"
#include "run/run_end.h"
#include "tests/printer/file_printer.h"
#include "tests/support/memory_printer.h"
#include "tests/support/scripted_console.h"

namespace sq {
namespace {

// Gives each test a folder of its own; the process id and the test's name in it keep runs at the
// same time apart.
class PrinterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("sq-printer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // Only the name is made here, not the file, so a test can see when the printer creates it.
    path_ = (dir_ / "report.txt").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  LinePrinter Make(const std::string& path) { return testing::PrinterOn(path); }
  std::string Printed() const { return testing::ReadFile(path_); }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(PrinterFile, OpensAtFirstCharacterAndAppends) {
  {
    // The inner block destroys this printer before the next one opens the same path, so "two"
    // after "one" shows that opening keeps what is there.
    LinePrinter p = Make(path_);
    EXPECT_FALSE(std::filesystem::exists(path_));
    p.PutLine("one");
  }
  LinePrinter p = Make(path_);
  p.PutText("two");
  EXPECT_EQ(Printed(), "one\r\ntwo");  // each character is written at once
}

TEST_F(PrinterFile, EightBitCodesAreSentAsTheyAre) {
  LinePrinter p = Make(path_);
  p.PutText("\x9d\xff\x01");
  EXPECT_EQ(Printed(), "\x9d\xff\x01");
  EXPECT_EQ(p.Column(), 2);  // the control code takes no column
}

TEST_F(PrinterFile, FailuresGiveThePrinterMessages) {
  struct Case {
    std::string path;
    const char* message;
  };
  // /dev/full can be opened and refuses the write, while the other three are refused at the open;
  // both stages must raise the same kind of Failure.
  const Case cases[] = {
      {"/dev/full", "Out of paper"},
      {(dir_ / "missing" / "lp0").string(), "Device unavailable"},
      {dir_.string(), "Device unavailable"},     // a directory cannot take a report
      {"/proc/self/exe", "Device unavailable"},  // a running program cannot be written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Stands outside the try because making a printer opens nothing; only the first character may
    // fail.
    LinePrinter p = Make(c.path);
    try {
      p.PutText("*");
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.message, c.message);
      EXPECT_EQ(f.form, ReportForm::Located);
    }
  }
}

TEST(PrinterMessage, FromSystemErrors) {
  struct Case {
    int error;
    const char* message;
  };
  // A full disk, a file size limit and a used-up quota all count as paper running out.
  const Case cases[] = {
      {ENOSPC, "Out of paper"},       {EFBIG, "Out of paper"},
      {EDQUOT, "Out of paper"},       {EIO, "Device fault"},
      {ETIMEDOUT, "Device timeout"},  {ENOENT, "Device unavailable"},
      {ENODEV, "Device unavailable"}, {EACCES, "Device unavailable"},
      {EINVAL, "Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_STREQ(PrinterMessage(c.error), c.message);
  }
}

// What a setting makes of its path.
enum class PrinterKind { File, Device, Queue, DefaultQueue };

// The queue flag is asked first, since an empty path means the default only for a queue. For the
// rest, named tells a path the user gave from a device path that was looked for.
PrinterKind KindOf(const PrinterSetting& s) {
  if (s.queue) return s.path.empty() ? PrinterKind::DefaultQueue : PrinterKind::Queue;
  return s.named ? PrinterKind::File : PrinterKind::Device;
}

TEST(PrinterSetting, OptionThenEnvironmentThenDevicesThenDefaultQueue) {
  struct Case {
    const char* what;
    std::optional<std::string> option;
    // Null when the variable is not set, which differs from set but empty; both must fall through
    // to the devices.
    const char* environment;
    std::vector<std::string> devices;  // the device paths that exist
    PrinterKind kind;
    std::string path;
  };
  const std::vector<std::string> both = {"/dev/usb/lp0", "/dev/lp0"};
  // For example, with option "", environment "Front_Desk" and both devices present, the empty
  // option is passed over, the environment's value has no slash and so names a queue, and the
  // devices do not matter.
  const Case cases[] = {
      {"an option with a slash is a file", "/tmp/r.prn", "Office", both, PrinterKind::File,
       "/tmp/r.prn"},
      {"a relative path has a slash too", "out/r.prn", nullptr, {}, PrinterKind::File, "out/r.prn"},
      {"an option without one is a queue", "Office_Laser", "/tmp/e.prn", both, PrinterKind::Queue,
       "Office_Laser"},
      {"an empty option counts as none", "", "Front_Desk", both, PrinterKind::Queue, "Front_Desk"},
      {"the environment's path", std::nullopt, "/tmp/e.prn", both, PrinterKind::File, "/tmp/e.prn"},
      {"the environment's queue", std::nullopt, "Front_Desk", both, PrinterKind::Queue,
       "Front_Desk"},
      {"the USB device first", std::nullopt, nullptr, both, PrinterKind::Device, "/dev/usb/lp0"},
      {"an empty variable counts as none", std::nullopt, "", both, PrinterKind::Device,
       "/dev/usb/lp0"},
      {"then the parallel device",
       std::nullopt,
       nullptr,
       {"/dev/lp0"},
       PrinterKind::Device,
       "/dev/lp0"},
      {"then the scheduler's default", std::nullopt, nullptr, {}, PrinterKind::DefaultQueue, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last argument answers whether a path exists. Here it looks in the case's own list, so
    // the result does not depend on the devices of the machine that runs the test.
    const PrinterSetting s =
        PrinterSetting::Choose(c.option, c.environment, [&c](const std::string& path) {
          return std::find(c.devices.begin(), c.devices.end(), path) != c.devices.end();
        });
    EXPECT_EQ(KindOf(s), c.kind);
    EXPECT_EQ(s.path, c.path);
  }
}

TEST(PrinterSetting, ResolveReadsTheEnvironment) {
  ::setenv("STRIDEQUILLARY_PRINTER", "/tmp/report.prn", 1);
  EXPECT_EQ(PrinterSetting::Resolve(std::nullopt).path, "/tmp/report.prn");
  EXPECT_EQ(KindOf(PrinterSetting::Resolve(std::nullopt)), PrinterKind::File);
  // The variable is still set to a file path here, so getting the queue shows that the option
  // wins.
  const PrinterSetting option = PrinterSetting::Resolve("Office_Laser");
  EXPECT_EQ(KindOf(option), PrinterKind::Queue);
  EXPECT_EQ(option.path, "Office_Laser");
  ::unsetenv("STRIDEQUILLARY_PRINTER");
}

TEST(PrinterSetting, WaitingTimeFromTheEnvironment) {
  struct Case {
    const char* text;
    long long milliseconds;
  };
  // The text is in seconds and may have a fraction: "0.25" is 250 ms. Both 0 and 3600 are
  // accepted; a value outside them, trailing text or "nan" gives the same 30000 ms as no value.
  const Case cases[] = {
      {nullptr, 30000},  {"", 30000},     {"2", 2000},   {"0.25", 250}, {"0", 0},
      {"3600", 3600000}, {"3601", 30000}, {"-1", 30000}, {"2s", 30000}, {"nan", 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "unset" : c.text);
    if (c.text == nullptr) {
      ::unsetenv("STRIDEQUILLARY_PRINTER_WAIT");
    } else {
      ::setenv("STRIDEQUILLARY_PRINTER_WAIT", c.text, 1);
    }
    // The option settles only the path; the waiting time still comes from the environment.
    EXPECT_EQ(PrinterSetting::Resolve("/tmp/r.prn").busyLimit.count(), c.milliseconds);
  }
  ::unsetenv("STRIDEQUILLARY_PRINTER_WAIT");
}

// A report closes the printer at its end; a printer file moved away meanwhile is made again.
TEST_F(PrinterFile, EveryReportOpensAgainAfterClose) {
  LinePrinter p = Make(path_);
  p.PutLine("one");
  p.Close();
  std::filesystem::rename(path_, dir_ / "taken.txt");  // the report is taken away
  p.PutText("two");
  EXPECT_EQ(Printed(), "two");  // created again
  p.BeginReport("next");        // a report still open ends when the next begins
  // If the printer still held the file of "two" open, "three" would go into the removed file and
  // nothing would appear at the path.
  std::filesystem::remove(path_);
  p.PutText("three");
  EXPECT_EQ(Printed(), "three");
  EXPECT_EQ(testing::ReadFile((dir_ / "taken.txt").string()), "one\r\n");
}

TEST_F(PrinterFile, FailureClosesThePrinterAndTheNextCharacterOpensItAgain) {
  LinePrinter full = Make("/dev/full");
  EXPECT_THROW(full.PutText("*"), Failure);
  const std::string later = (dir_ / "later" / "report.txt").string();
  LinePrinter p = Make(later);
  EXPECT_THROW(p.PutText("*"), Failure);
  // Once the folder exists the same printer object works. The file then holds one "*", so the
  // character that failed earlier is not sent again.
  std::filesystem::create_directories(dir_ / "later");
  p.PutText("*");
  EXPECT_EQ(testing::ReadFile(later), "*");
}

// A wait that takes longer than it was asked for, as when the program is stopped meanwhile, and
// that is given up (the break key) at the call numbered giveUpAt.
struct TestWait final : PrinterWait {
  int calls = 0;
  // The count is raised before it is compared, so the first call is number 1 and -1 never matches.
  int giveUpAt = -1;
  std::chrono::milliseconds oversleep{0};
  bool Wait(int /*fd*/, std::chrono::milliseconds time) override {
    ++calls;
    std::this_thread::sleep_for(time + oversleep);
    return calls != giveUpAt;
  }
};

TEST(BusyWaitingTime, CountsOnlyTheTimeAskedForAndTimesOutWhenGivenUp) {
  using std::chrono::milliseconds;
  {
    TestWait wait;
    // Each wait of 10 ms really lasts at least 25 ms; measured by the clock, the 50 ms would be
    // gone well before five waits.
    wait.oversleep = milliseconds(15);
    BusyWaitingTime busy(milliseconds(50), wait);
    int waits = 0;
    try {
      // The counter goes up only after a wait returns: five waits use up the 50 ms, and the sixth
      // call throws with the counter at 5. The bound of 100 keeps a limit that is never reached
      // from looping for ever.
      for (; waits < 100; ++waits) busy.Wait(-1, milliseconds(10));
    } catch (const Failure& f) {
      EXPECT_EQ(f.message, "Device timeout");
    }
    EXPECT_EQ(waits, 5);  // five steps of 10 ms, however long each took
  }
  {
    TestWait wait;
    wait.giveUpAt = 2;
    // The limit is far longer than the test takes, so only the giving up can end the second wait.
    BusyWaitingTime busy(std::chrono::seconds(30), wait);
    busy.Wait(-1, milliseconds(1));
    try {
      busy.Wait(-1, milliseconds(1));
      ADD_FAILURE() << "the wait given up went on";
    } catch (const Failure& f) {
      EXPECT_EQ(f.message, "Device timeout");
    }
  }
}

TEST_F(PrinterFile, ABusyDeviceWaitsThroughItsWaitUntilGivenUp) {
  // A pipe nobody reads: once it is full every write would block.
  const std::string fifo = (dir_ / "busy").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reading end must be open before the printer writes, and stay open, or the writer would
  // meet a pipe without a reader instead of a full one. O_NONBLOCK lets this open return although
  // no writer exists yet.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrinterSetting setting = testing::PrinterFor(fifo);
  setting.busyLimit = std::chrono::seconds(30);
  LinePrinter p(OpenerFor(setting));
  TestWait wait;
  wait.giveUpAt = 3;
  p.SetWait(wait);
  try {
    // Each line is 78 characters plus CR and LF, 80 bytes, so 1000 lines make 80000 bytes, more
    // than the 65536 a Linux pipe holds by default.
    for (int i = 0; i < 1000; ++i) p.PutLine(std::string(78, 'x'));
    ADD_FAILURE() << "a full pipe took every line";
  } catch (const Failure& f) {
    EXPECT_EQ(f.message, "Device timeout");
  }
  // The message is the same for a limit that ran out, so the count of calls is what shows that
  // giving up ended the wait.
  EXPECT_EQ(wait.calls, 3);
  ::close(reader);
}

TEST(PrinterDevice, DefaultDeviceIsNeverCreated) {
  const std::string path = "/tmp/sq-no-such-printer-" + std::to_string(::getpid());
  PrinterSetting setting;
  setting.path = path;
  // With named true, as PrinterFor sets it, a missing file would be created; a device path must
  // fail instead and leave no ordinary file behind.
  setting.named = false;
  LinePrinter p(OpenerFor(setting));
  EXPECT_THROW(p.PutText("x"), Failure);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PrinterDevice, FailureEndsTheRunWithTheLocatedReport) {
  // The one scripted key is there for the closing prompt to hit any key.
  testing::ScriptedConsole sc("k", OpenerFor(testing::PrinterFor("/dev/full")));
  EXPECT_EQ(sc.Run([](Console& c) { c.PrinterChannel().PutText("*"); }), kExitFailed);
  std::string flat = sc.display.finalScreen;
  // The report may run over the end of a screen row, so the line breaks are taken out before its
  // text is searched for.
  std::erase(flat, '\n');
  EXPECT_NE(flat.find("Out of paper in module STRDQLRY at address 1F3A:04C2"), std::string::npos);
  EXPECT_NE(flat.find("Hit any key to return to system"), std::string::npos);
}

}  // namespace
}  // namespace sq
