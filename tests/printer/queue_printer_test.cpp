#include "printer/queue_printer.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/line_printer.h"
#include "printer/printer_setting.h"
#include "run/failure.h"
#include "tests/printer/fake_scheduler.h"

namespace sq {
namespace {

TEST(QueueText, EachCodeAsItsCodePageGlyphInUtf8) {
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {
      {'A', "A"},
      {' ', " "},
      {'~', "~"},
      {130, "\xC3\xA9"},      // é
      {128, "\xC3\x87"},      // Ç
      {157, "\xC2\xA5"},      // ¥
      {225, "\xC3\x9F"},      // ß
      {205, "\xE2\x95\x90"},  // ═
      {255, "\xC2\xA0"},      // no-break space
      {127, "\xE2\x8C\x82"},  // ⌂, not DEL
      {0, " "},               // blank, not NUL
      {1, "\xE2\x98\xBA"},    // ☺
      {9, "\xE2\x97\x8B"},    // ○, not a tab
      {10, "\xE2\x97\x99"},   // ◙, not a line feed
      {12, "\xE2\x99\x80"},   // ♀, not a form feed
      {13, "\xE2\x99\xAA"},   // ♪, not a carriage return
      {27, "\xE2\x86\x90"},   // ←, not an escape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string out = "x";
    AppendQueueText(out, static_cast<std::uint8_t>(c.code));
    EXPECT_EQ(out, "x" + c.text);
  }
  for (int code = 0; code < 256; ++code) {
    std::string out;
    AppendQueueText(out, static_cast<std::uint8_t>(code));
    for (unsigned char byte : out) EXPECT_TRUE(byte >= 32 && byte != 127) << code;
  }
}

// With no scheduler to reach, a queue is an unavailable printer, and nothing is left open.
// The message with which the first character of a report to the queue fails ("" when it does
// not fail), the printer waiting at most the given time.
std::string FirstCharacterFailure(const std::string& queue, std::chrono::milliseconds wait) {
  PrinterSetting setting;
  setting.path = queue;
  setting.queue = true;
  setting.busyLimit = wait;
  LinePrinter p(OpenerFor(setting));
  try {
    p.PutText("*");
  } catch (const Failure& f) {
    return f.message;
  }
  return "";
}

TEST(QueuePrinter, NoSchedulerIsAnUnavailablePrinter) {
  ::setenv("CUPS_SERVER", "/nonexistent/sq-no-scheduler.sock", 1);
  cupsSetServer(nullptr);  // the client reads the variable again
  for (const char* queue : {"Office_Laser", ""}) {
    SCOPED_TRACE(queue);
    EXPECT_EQ(FirstCharacterFailure(queue, std::chrono::milliseconds(200)), "Device unavailable");
  }
}

// A wait for a queue that takes no jobs for now: each call counted, given up at the call
// numbered giveUpAt (the break key; 0: never), and sleeping through its time when it sleeps.
struct CountedWait final : PrinterWait {
  int calls = 0;
  int giveUpAt = 1;
  bool sleeps = false;
  bool Wait(int /*fd*/, std::chrono::milliseconds time) override {
    if (++calls == giveUpAt) return false;
    if (sleeps) std::this_thread::sleep_for(time);
    return true;
  }
};

// The times of a test's queue: answers come at once, the job's state is watched briefly.
constexpr QueueTimes kTestTimes{std::chrono::milliseconds(300), std::chrono::milliseconds(200)};

// A report of one line on a queue of the scheduler: the message it fails with, "" when it
// prints.
std::string PrintOn(const testing::FakeScheduler& scheduler, PrinterWait& wait,
                    std::chrono::milliseconds waitLimit = std::chrono::seconds(30)) {
  cupsSetServer(scheduler.Path().c_str());
  LinePrinter p([waitLimit](const std::string& title, PrinterWait& w) {
    return OpenQueuePrinter(testing::FakeScheduler::kQueue, title, waitLimit, w, kTestTimes);
  });
  p.SetWait(wait);
  try {
    p.PutLine("Race 3");
    p.Close();
  } catch (const Failure& f) {
    return f.message;
  }
  return "";
}

// What the scheduler answers, and what the report comes to: printed (no message), or failed with
// the printer's message; a queue that takes no jobs for now is waited for (the wait given up
// here, so "Device timeout"), any other refusal fails at once.
TEST(QueuePrinter, SchedulerAnswersGiveThePrinterMessages) {
  struct Case {
    const char* what;
    testing::SchedulerAnswers answers;
    const char* message;  // "": printed
    bool waited;
  };
  const auto createJob = [](int status) {
    testing::SchedulerAnswers answers;
    answers.status[IPP_OP_CREATE_JOB] = status;
    return answers;
  };
  const auto printer = [](int state, bool accepting, int status) {
    testing::SchedulerAnswers answers;
    answers.printerState = state;
    answers.accepting = accepting;
    answers.status[IPP_OP_GET_PRINTER_ATTRIBUTES] = status;
    return answers;
  };
  const auto job = [](int state, int documentStatus) {
    testing::SchedulerAnswers answers;
    answers.jobState = state;
    answers.status[IPP_OP_SEND_DOCUMENT] = documentStatus;
    return answers;
  };
  const Case cases[] = {
      {"accepted", createJob(IPP_STATUS_OK), "", false},
      {"accepted, with changes", createJob(IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED), "", false},
      {"no such queue", createJob(IPP_STATUS_ERROR_NOT_FOUND), "Device unavailable", false},
      {"forbidden", createJob(IPP_STATUS_ERROR_FORBIDDEN), "Device unavailable", false},
      {"not authorized", createJob(IPP_STATUS_ERROR_NOT_AUTHORIZED), "Device unavailable", false},
      {"not text", createJob(IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED), "Device unavailable",
       false},
      {"not possible", createJob(IPP_STATUS_ERROR_NOT_POSSIBLE), "Device unavailable", false},
      {"no service", createJob(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE), "Device unavailable", false},
      {"deactivated", createJob(IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED), "Device unavailable",
       false},
      {"authentication cancelled", createJob(IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED),
       "Device unavailable", false},
      {"not accepting jobs", createJob(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS), "Device timeout",
       true},
      {"busy", createJob(IPP_STATUS_ERROR_BUSY), "Device timeout", true},
      {"temporary", createJob(IPP_STATUS_ERROR_TEMPORARY), "Device timeout", true},
      {"timed out", createJob(IPP_STATUS_ERROR_TIMEOUT), "Device timeout", false},
      {"device error", createJob(IPP_STATUS_ERROR_DEVICE), "Device fault", false},
      {"job cancelled", createJob(IPP_STATUS_ERROR_JOB_CANCELED), "Device fault", false},
      {"internal error", createJob(IPP_STATUS_ERROR_INTERNAL), "Device I/O error", false},
      {"too many jobs", createJob(IPP_STATUS_ERROR_TOO_MANY_JOBS), "Device I/O error", false},
      {"queue stopped", printer(IPP_PSTATE_STOPPED, true, IPP_STATUS_OK), "Device timeout", true},
      {"queue rejecting jobs", printer(IPP_PSTATE_IDLE, false, IPP_STATUS_OK), "Device timeout",
       true},
      {"queue printing", printer(IPP_PSTATE_PROCESSING, true, IPP_STATUS_OK), "", false},
      {"queue unknown", printer(IPP_PSTATE_IDLE, true, IPP_STATUS_ERROR_NOT_FOUND),
       "Device unavailable", false},
      {"queue's state not told", printer(IPP_PSTATE_IDLE, true, IPP_STATUS_ERROR_INTERNAL),
       "Device I/O error", false},
      {"document refused", job(IPP_JSTATE_COMPLETED, IPP_STATUS_ERROR_INTERNAL), "Device I/O error",
       false},
      {"job aborted", job(IPP_JSTATE_ABORTED, IPP_STATUS_OK), "Device fault", false},
      {"job cancelled at once", job(IPP_JSTATE_CANCELED, IPP_STATUS_OK), "Device fault", false},
      // A job on its way is watched through the wait: the break key ends the watch, the report
      // sent.
      {"job printing", job(IPP_JSTATE_PROCESSING, IPP_STATUS_OK), "", true},
      {"job pending", job(IPP_JSTATE_PENDING, IPP_STATUS_OK), "", true},
      {"job held", job(IPP_JSTATE_HELD, IPP_STATUS_OK), "", true},
      {"job stopped", job(IPP_JSTATE_STOPPED, IPP_STATUS_OK), "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeScheduler scheduler(c.answers);
    CountedWait wait;
    EXPECT_EQ(PrintOn(scheduler, wait), c.message);
    EXPECT_EQ(wait.calls > 0, c.waited);
    if (*c.message == '\0') {
      EXPECT_EQ(scheduler.Document(), "Race 3\r\n");
    }
  }
}

// A queue that takes no jobs for a while is asked again after each wait, and the report printed
// once it takes one.
TEST(QueuePrinter, AQueueThatTakesNoJobsForNowIsAskedAgain) {
  testing::SchedulerAnswers answers;
  answers.status[IPP_OP_CREATE_JOB] = IPP_STATUS_ERROR_BUSY;
  answers.statusTimes = 2;
  testing::FakeScheduler scheduler(answers);
  CountedWait wait;
  wait.giveUpAt = 0;
  EXPECT_EQ(PrintOn(scheduler, wait), "");
  EXPECT_EQ(wait.calls, 2);
  EXPECT_EQ(scheduler.Requests(IPP_OP_CREATE_JOB), 3);
  EXPECT_EQ(scheduler.Document(), "Race 3\r\n");
}

// A job still waiting when its watch is over is on its way: the report counts as sent, and the
// printer asks no more.
TEST(QueuePrinter, AJobThatStaysPendingIsLeftAtTheDeadline) {
  testing::SchedulerAnswers answers;
  answers.jobState = IPP_JSTATE_PENDING;
  testing::FakeScheduler scheduler(answers);
  CountedWait wait;
  wait.giveUpAt = 0;
  wait.sleeps = true;
  EXPECT_EQ(PrintOn(scheduler, wait), "");
  EXPECT_EQ(scheduler.Document(), "Race 3\r\n");
  // Asked every 50 ms for 200 ms: a handful of times, far from the scheduler's limit.
  EXPECT_LE(scheduler.Requests(IPP_OP_GET_JOB_ATTRIBUTES), 10);
}

// A scheduler that takes each request and never answers it: the printer gives up after its
// shortest answer time (the printer's own waiting time being none) with a timeout, it does not
// wait for ever.
TEST(QueuePrinter, SilentSchedulerTimesOut) {
  testing::SchedulerAnswers answers;
  answers.silent = true;
  testing::FakeScheduler scheduler(answers);
  CountedWait wait;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PrintOn(scheduler, wait, std::chrono::milliseconds(0)), "Device timeout");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, kTestTimes.shortestAnswer - std::chrono::milliseconds(50));
  EXPECT_LT(waited, std::chrono::seconds(5));
}

}  // namespace
}  // namespace sq
