#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "console/printer_sink.h"

namespace sq {

// The printer's message for a failed printer operation, from the system's error number.
const char* PrinterMessage(int error);

// A device or file, written byte by byte with CR LF line ends. A path the user named is created
// when missing and appended to; the machine's printer device is never created.
std::unique_ptr<PrinterSink> OpenDevicePrinter(const std::string& path, bool create,
                                               std::chrono::milliseconds busyLimit,
                                               PrinterWait& wait);

}  // namespace sq
