#include "printer/stream_printer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "console/line_printer.h"

namespace sq {
namespace {

// What the reports on a stream come to: the bytes written to a descriptor of memory.
std::string Streamed(const std::string& codes) {
  const int fd = ::memfd_create("sq-stream", 0);
  {
    StreamOutput output(fd, "standard output");
    LinePrinter printer(StreamOpener(output));
    printer.PutLine(codes);
    printer.PutText(codes);
    printer.Close();
    output.Flush();
  }
  std::string text(4096, '\0');
  const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
  ::close(fd);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

// A terminal shows each code as the screen does, in UTF-8: no code reaches it as a control.
// Code 127 alone among printable ASCII too, which the plain path would copy as it stands.
TEST(StreamPrinter, ReportsAreTheGlyphsOfTheirCodesInUtf8WithLfLineEnds) {
  struct Case {
    std::string codes;
    std::string glyphs;  // of the codes once
  };
  const Case cases[] = {
      {"Caf\x82 \x1b]0;x\x07", "Caf\xC3\xA9 \xE2\x86\x90]0;x\xE2\x80\xA2"},
      {"\x9d\x7f", "\xC2\xA5\xE2\x8C\x82"},
      {"A\x7f", "A\xE2\x8C\x82"},
      {"Night Pacer \x7f", "Night Pacer \xE2\x8C\x82"},
      {"Night Pacer", "Night Pacer"},
  };
  for (const Case& c : cases) EXPECT_EQ(Streamed(c.codes), c.glyphs + "\n" + c.glyphs) << c.codes;
}

}  // namespace
}  // namespace sq
