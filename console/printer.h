#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sq {

// Where the report goes: the device or file named by STRIDEQUILLARY_PRINTER, otherwise the
// machine's first printer.
struct PrinterSetting {
  std::string path;
  bool named = false;  // a named path is created when missing; the default device never is
  std::chrono::milliseconds busyLimit{30000};

  static PrinterSetting FromEnvironment();
};

// The line printer reached as a character device: opened at the first character, every byte
// written at once, CR LF line ends, 80 printable characters a line. A failure throws a Failure
// with the printer's message; the report that was printing catches it.
class Printer {
 public:
  static constexpr int kWidth = 80;

  explicit Printer(PrinterSetting setting);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void PutText(std::string_view text);
  void PutLine(std::string_view text);
  void TabTo(int column);
  void LineEnd();
  void Close();

  // Printable characters sent since the last line end (0 to 80).
  int Column() const { return column_; }

 private:
  void PutCode(unsigned char code);
  void Send(const char* bytes, std::size_t count);
  void Open();

  PrinterSetting setting_;
  int fd_ = -1;
  int column_ = 0;
};

// The message for a failed printer operation, from the system's error number.
const char* PrinterMessage(int error);

}  // namespace sq
