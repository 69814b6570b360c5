#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/printer.h"
#include "numbers/failure.h"
#include "printer/cups_printer.h"
#include "printer/printer_setting.h"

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

TEST(QueueStatusMessage, SchedulerAnswersGiveThePrinterMessages) {
  struct Case {
    int status;
    const char* message;  // null: accepted
    bool wait;
  };
  const Case cases[] = {
      {IPP_STATUS_OK, nullptr, false},
      {IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED, nullptr, false},
      {IPP_STATUS_ERROR_NOT_FOUND, "Device unavailable", false},
      {IPP_STATUS_ERROR_FORBIDDEN, "Device unavailable", false},
      {IPP_STATUS_ERROR_NOT_AUTHORIZED, "Device unavailable", false},
      {IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, "Device unavailable", false},
      {IPP_STATUS_ERROR_NOT_POSSIBLE, "Device unavailable", false},
      {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, "Device unavailable", false},
      {IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED, "Device unavailable", false},
      {IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED, "Device unavailable", false},
      {IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, "Device timeout", true},
      {IPP_STATUS_ERROR_BUSY, "Device timeout", true},
      {IPP_STATUS_ERROR_TEMPORARY, "Device timeout", true},
      {IPP_STATUS_ERROR_TIMEOUT, "Device timeout", false},
      {IPP_STATUS_ERROR_DEVICE, "Device fault", false},
      {IPP_STATUS_ERROR_JOB_CANCELED, "Device fault", false},
      {IPP_STATUS_ERROR_INTERNAL, "Device I/O error", false},
      {IPP_STATUS_ERROR_TOO_MANY_JOBS, "Device I/O error", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ippErrorString(static_cast<ipp_status_t>(c.status)));
    const char* message = QueueStatusMessage(c.status);
    if (c.message == nullptr) {
      EXPECT_EQ(message, nullptr);
    } else {
      EXPECT_STREQ(message, c.message);
    }
    EXPECT_EQ(QueueSaysWait(c.status), c.wait);
  }
}

TEST(QueueJobMessage, AJobEndedWithoutPrintingIsAFault) {
  EXPECT_EQ(QueueJobMessage(IPP_JSTATE_PENDING), nullptr);
  EXPECT_EQ(QueueJobMessage(IPP_JSTATE_HELD), nullptr);
  EXPECT_EQ(QueueJobMessage(IPP_JSTATE_PROCESSING), nullptr);
  EXPECT_EQ(QueueJobMessage(IPP_JSTATE_STOPPED), nullptr);
  EXPECT_EQ(QueueJobMessage(IPP_JSTATE_COMPLETED), nullptr);
  EXPECT_STREQ(QueueJobMessage(IPP_JSTATE_ABORTED), "Device fault");
  EXPECT_STREQ(QueueJobMessage(IPP_JSTATE_CANCELED), "Device fault");
}

// With no scheduler to reach, a queue is an unavailable printer, and nothing is left open.
// The message with which the first character of a report to the queue fails ("" when it does
// not fail), the printer waiting at most the given time.
std::string FirstCharacterFailure(const std::string& queue, std::chrono::milliseconds wait) {
  PrinterSetting setting;
  setting.path = queue;
  setting.queue = true;
  setting.busyLimit = wait;
  Printer p(OpenerFor(setting));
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

// A scheduler that takes the connection and never answers: the printer gives up after its
// answer time with a timeout, it does not wait for ever.
TEST(QueuePrinter, SilentSchedulerTimesOut) {
  const std::string path = ::testing::TempDir() + "sq-silent-" + std::to_string(::getpid());
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ::unlink(path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ::setenv("CUPS_SERVER", path.c_str(), 1);
  cupsSetServer(nullptr);  // the client reads the variable again
  EXPECT_EQ(FirstCharacterFailure("Office_Laser", std::chrono::milliseconds(0)), "Device timeout");
  ::close(listener);
  ::unlink(path.c_str());
}

}  // namespace
}  // namespace sq
