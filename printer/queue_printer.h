#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "console/printer_sink.h"

namespace sq {

// How long the scheduler is given: to connect and to answer each request, at least (the
// printer's waiting time when that is longer); and after a job's last byte, to end the job as a
// scheduler that cannot print it does at once, before the job counts as on its way.
struct QueueTimes {
  std::chrono::milliseconds shortestAnswer{5000};
  std::chrono::milliseconds jobWatch{1000};
};

// One job on a print queue of the scheduler (its default when the name is empty), sent as UTF-8
// text under the given job name.
std::unique_ptr<PrinterSink> OpenQueuePrinter(const std::string& queue, const std::string& title,
                                              std::chrono::milliseconds waitLimit,
                                              PrinterWait& wait, QueueTimes times = {});

// The printer's message for the scheduler's answer to a request (an IPP status code), or null
// when the request was accepted.
const char* QueueStatusMessage(int status);

// Whether the answer only says that the queue takes no jobs for now: the request is tried again
// until the waiting time is up.
bool QueueSaysWait(int status);

// The printer's message for a job in the given state (an IPP job state), or null while the job
// is on its way to paper or done.
const char* QueueJobMessage(int jobState);

// Adds the UTF-8 text a print queue gets for one character code: its glyph in code page 437,
// the pictures for codes 0 to 31 and 127, never a control character.
void AppendQueueText(std::string& out, std::uint8_t code);

}  // namespace sq
