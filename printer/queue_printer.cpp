#include "printer/queue_printer.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "console/line_printer.h"
#include "console/printer_sink.h"
#include "printer/busy_waiting_time.h"
#include "printer/cups_library.h"
#include "run/failure.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace sq {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a queue that takes no jobs is asked again, and a job's state after its last byte.
constexpr milliseconds kQueuePoll{200};
constexpr milliseconds kJobPoll{50};

// The print client library, once a queue printer has found it loaded.
const CupsLibrary& Cups() {
  return *LoadCups();
}

struct HttpClose {
  void operator()(http_t* http) const { Cups().httpClose(http); }
};
struct DestFree {
  void operator()(cups_dest_t* dest) const { Cups().cupsFreeDests(1, dest); }
};
struct IppDelete {
  void operator()(ipp_t* ipp) const { Cups().ippDelete(ipp); }
};
using Response = std::unique_ptr<ipp_t, IppDelete>;

bool Accepted(int status) {
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// One job on a print queue: created when the printer opens, its document sent as the report is
// printed (each line pushed on to the scheduler at its end), finished when the report ends.
// Every request goes over one connection whose every wait is bounded.
class QueuePrinter final : public PrinterSink {
 public:
  QueuePrinter(const std::string& queue, const std::string& title, milliseconds waitLimit,
               PrinterWait& wait, QueueTimes times)
      : answerTime_(std::max(waitLimit, times.shortestAnswer)),
        jobWatch_(times.jobWatch),
        wait_(wait) {
    // Without the print client there is no way to a print queue.
    if (LoadCups() == nullptr) Fail(kDeviceUnavailable);
    Connect();
    queue_ = queue.empty() ? DefaultQueue() : queue;
    Cups().httpAssembleURIf(HTTP_URI_CODING_ALL, uri_, sizeof uri_, "ipp", nullptr, "localhost",
                            Cups().ippPort(), "/printers/%s", queue_.c_str());
    CreateJob(title, waitLimit);
    if (Cups().cupsStartDocument(http_.get(), queue_.c_str(), jobId_, title.c_str(),
                                 CUPS_FORMAT_TEXT, 1) != HTTP_STATUS_CONTINUE) {
      const char* message = Message(Cups().cupsLastError());
      // A job left without its document would wait for it; it goes.
      Cups().cupsCancelJob2(http_.get(), queue_.c_str(), jobId_, 0);
      Fail(message);
    }
  }
  QueuePrinter(const QueuePrinter&) = delete;
  QueuePrinter& operator=(const QueuePrinter&) = delete;

  // Each code as it is printed, and each line pushed on to the scheduler at its end.
  void PutLines(const LaidLines& lines) override {
    ForEachLine(lines, [this](std::string_view codes, bool ended) {
      for (const char code : codes) {
        text_.clear();
        AppendQueueText(text_, static_cast<std::uint8_t>(code));
        Write(text_);
      }
      if (!ended) return;
      Write(LineLayout::kPaperLineEnd);
      if (Cups().httpFlushWrite(http_.get()) < 0) Fail(Message(Cups().cupsLastError()));
    });
  }

  void Finish() override {
    const ipp_status_t status = Cups().cupsFinishDocument(http_.get(), queue_.c_str());
    if (!Accepted(status)) Fail(Message(status));
    WatchJob();
  }

 private:
  // The scheduler named by the client configuration (CUPS_SERVER, client.conf), given a limit
  // for connecting and for every answer.
  void Connect() {
    http_.reset(Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                    Cups().cupsEncryption(), 1,
                                    static_cast<int>(answerTime_.count()), nullptr));
    if (!http_) Fail(kDeviceUnavailable);
    Cups().httpSetTimeout(http_.get(), static_cast<double>(answerTime_.count()) / 1000, &GiveUp,
                          this);
  }

  static int GiveUp(http_t*, void* self) {
    static_cast<QueuePrinter*>(self)->timedOut_ = true;
    return 0;
  }

  // The user's default (LPDEST, PRINTER, lpoptions), else the scheduler's.
  std::string DefaultQueue() {
    const std::unique_ptr<cups_dest_t, DestFree> dest(
        Cups().cupsGetNamedDest(http_.get(), nullptr, nullptr));
    if (!dest) Fail(Message(Cups().cupsLastError(), kDeviceUnavailable));
    return dest->name;
  }

  Response Request(ipp_op_t operation, const std::vector<const char*>& attributes) {
    ipp_t* request = Cups().ippNewRequest(operation);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri_);
    if (jobId_ > 0)
      Cups().ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        Cups().cupsUser());
    Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                         static_cast<int>(attributes.size()), nullptr, attributes.data());
    return Response(Cups().cupsDoRequest(http_.get(), request, "/"));
  }

  // Whether the queue is ready for a job: neither stopped nor rejecting jobs.
  bool QueueReady() {
    const Response response =
        Request(IPP_OP_GET_PRINTER_ATTRIBUTES, {"printer-state", "printer-is-accepting-jobs"});
    const int status = Cups().cupsLastError();
    if (!response || !Accepted(status)) Fail(Message(status, kDeviceUnavailable));
    ipp_attribute_t* state = Cups().ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* accepting =
        Cups().ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    const bool stopped = state != nullptr && Cups().ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    const bool rejecting = accepting != nullptr && Cups().ippGetBoolean(accepting, 0) == 0;
    return !stopped && !rejecting;
  }

  // A queue that is stopped or takes no jobs is asked again until the waiting time is up.
  void CreateJob(const std::string& title, milliseconds waitLimit) {
    BusyWaitingTime busy(waitLimit, wait_);
    for (;;) {
      if (QueueReady()) {
        jobId_ = Cups().cupsCreateJob(http_.get(), queue_.c_str(), title.c_str(), 0, nullptr);
        if (jobId_ > 0) return;
        const int status = Cups().cupsLastError();
        if (!QueueSaysWait(status)) Fail(Message(status));
      }
      busy.Wait(-1, kQueuePoll);
    }
  }

  void Write(std::string_view bytes) {
    if (Cups().cupsWriteRequestData(http_.get(), bytes.data(), bytes.size()) !=
        HTTP_STATUS_CONTINUE) {
      Fail(Message(Cups().cupsLastError()));
    }
  }

  // A job the scheduler ends without printing fails the report; one still waiting or printing
  // when the watch is over is on its way.
  void WatchJob() {
    const auto deadline = Clock::now() + jobWatch_;
    for (;;) {
      const Response response = Request(IPP_OP_GET_JOB_ATTRIBUTES, {"job-state"});
      ipp_attribute_t* attribute =
          response ? Cups().ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM) : nullptr;
      if (attribute == nullptr) return;
      const int state = Cups().ippGetInteger(attribute, 0);
      if (const char* message = QueueJobMessage(state)) Fail(message);
      if (state >= IPP_JSTATE_CANCELED || Clock::now() >= deadline) return;
      // The watch is only a courtesy: the break key ends it, and the report counts as sent.
      if (!wait_.Wait(-1, kJobPoll)) return;
    }
  }

  // The message for a failed request: a timeout of this connection, or the scheduler's answer.
  const char* Message(int status, const char* unknown = kDeviceIoError) const {
    if (timedOut_) return kDeviceTimeout;
    const char* message = QueueStatusMessage(status);
    return message == nullptr ? unknown : message;
  }

  milliseconds answerTime_;
  milliseconds jobWatch_;
  PrinterWait& wait_;
  std::unique_ptr<http_t, HttpClose> http_;
  std::string queue_;
  char uri_[HTTP_MAX_URI] = {};
  int jobId_ = 0;
  bool timedOut_ = false;
  std::string text_;
};

}  // namespace

const char* QueueStatusMessage(int status) {
  if (Accepted(status)) return nullptr;
  if (QueueSaysWait(status) || status == IPP_STATUS_ERROR_TIMEOUT) return kDeviceTimeout;
  switch (status) {
    case IPP_STATUS_ERROR_DEVICE:
    case IPP_STATUS_ERROR_JOB_CANCELED:
      return kDeviceFault;
    case IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_VERSION_NOT_SUPPORTED:
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
    case IPP_STATUS_ERROR_CUPS_PKI:
    case IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED:
      return kDeviceUnavailable;
    default:
      break;
  }
  // Every other client error is a request the scheduler refused: no such queue, not allowed,
  // not a document it takes.
  if (status >= IPP_STATUS_ERROR_BAD_REQUEST && status < IPP_STATUS_ERROR_INTERNAL) {
    return kDeviceUnavailable;
  }
  return kDeviceIoError;
}

bool QueueSaysWait(int status) {
  return status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || status == IPP_STATUS_ERROR_BUSY ||
         status == IPP_STATUS_ERROR_TEMPORARY;
}

const char* QueueJobMessage(int jobState) {
  return jobState == IPP_JSTATE_ABORTED || jobState == IPP_JSTATE_CANCELED ? kDeviceFault : nullptr;
}

void AppendQueueText(std::string& out, std::uint8_t code) {
  AppendUtf8(out, Cp437ToUnicode(code));
}

std::unique_ptr<PrinterSink> OpenQueuePrinter(const std::string& queue, const std::string& title,
                                              milliseconds waitLimit, PrinterWait& wait,
                                              QueueTimes times) {
  return std::make_unique<QueuePrinter>(queue, title, waitLimit, wait, times);
}

}  // namespace sq
