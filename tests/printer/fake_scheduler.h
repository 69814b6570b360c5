#pragma once

// A print scheduler of the test's own, on a Unix socket in the test's temporary folder: it
// speaks just enough HTTP and IPP for a queue printer's requests (Get-Printer-Attributes,
// Create-Job, Send-Document, Get-Job-Attributes, Cancel-Job), and answers each as the test says.

#include <cups/ipp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sq::testing {

// How the scheduler answers.
struct SchedulerAnswers {
  // The status of the answer to each operation, for its first statusTimes requests (-1: all);
  // IPP_STATUS_OK for the others.
  std::map<int, int> status;
  int statusTimes = -1;
  int printerState = IPP_PSTATE_IDLE;
  bool accepting = true;
  int jobState = IPP_JSTATE_COMPLETED;
  // Takes each request, says to go on with it, and never answers it.
  bool silent = false;
  // Requests answered at most: a printer that asks for ever is cut off there, every connection
  // closed from then on.
  int mostRequests = 100;
};

class FakeScheduler {
 public:
  static constexpr const char* kQueue = "Office_Laser";
  static constexpr int kJobId = 7;

  explicit FakeScheduler(SchedulerAnswers answers) : answers_(std::move(answers)) {
    path_ = ::testing::TempDir() + "sq-scheduler-" + std::to_string(::getpid()) + "-" +
            std::to_string(++Serial());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (listener_ < 0 || path_.size() >= sizeof address.sun_path || ::pipe(stop_) != 0) {
      std::abort();
    }
    std::strcpy(address.sun_path, path_.c_str());
    ::unlink(path_.c_str());
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0) {
      std::abort();
    }
    server_ = std::thread([this] { Serve(); });
  }
  ~FakeScheduler() {
    ::close(stop_[1]);
    server_.join();
    ::close(stop_[0]);
    ::close(listener_);
    ::unlink(path_.c_str());
  }
  FakeScheduler(const FakeScheduler&) = delete;
  FakeScheduler& operator=(const FakeScheduler&) = delete;

  // Where the client is to connect (CUPS_SERVER).
  const std::string& Path() const { return path_; }
  // How many requests of the operation came.
  int Requests(int operation) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return requests_[operation];
  }
  // The document of the job, as it came.
  std::string Document() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return document_;
  }

 private:
  static int& Serial() {
    static int serial = 0;
    return serial;
  }

  // Reads more of the connection into in; false at its end, or when the scheduler stops.
  bool Fill(int fd, std::string& in) {
    pollfd ready[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) <= 0 || ready[1].revents != 0) return false;
    char bytes[4096];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n <= 0) return false;
    in.append(bytes, static_cast<std::size_t>(n));
    return true;
  }
  // Takes from in up to and with the delimiter into out.
  bool TakeUntil(int fd, std::string& in, std::string_view delimiter, std::string& out) {
    std::size_t at;
    while ((at = in.find(delimiter)) == std::string::npos) {
      if (!Fill(fd, in)) return false;
    }
    out = in.substr(0, at + delimiter.size());
    in.erase(0, at + delimiter.size());
    return true;
  }
  bool TakeBytes(int fd, std::string& in, std::size_t count, std::string& out) {
    while (in.size() < count) {
      if (!Fill(fd, in)) return false;
    }
    out.append(in, 0, count);
    in.erase(0, count);
    return true;
  }
  // The body of a request, whole or in chunks.
  bool TakeBody(int fd, std::string& in, const std::string& headers, std::string& body) {
    if (headers.find("Transfer-Encoding: chunked") == std::string::npos) {
      const std::size_t at = headers.find("Content-Length: ");
      if (at == std::string::npos) return true;
      return TakeBytes(fd, in, std::strtoul(headers.c_str() + at + 16, nullptr, 10), body);
    }
    for (;;) {
      std::string line;
      if (!TakeUntil(fd, in, "\r\n", line)) return false;
      const std::size_t size = std::strtoul(line.c_str(), nullptr, 16);
      std::string end;
      if (size == 0) return TakeUntil(fd, in, "\r\n", end);
      if (!TakeBytes(fd, in, size, body) || !TakeBytes(fd, in, 2, end)) return false;
    }
  }

  static void Put16(std::string& out, unsigned value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
  }
  static void Put32(std::string& out, unsigned value) {
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
  }
  static void PutAttribute(std::string& out, int tag, std::string_view name,
                           std::string_view value) {
    out += static_cast<char>(tag);
    Put16(out, static_cast<unsigned>(name.size()));
    out += name;
    Put16(out, static_cast<unsigned>(value.size()));
    out += value;
  }
  static void PutNumber(std::string& out, int tag, std::string_view name, int value) {
    std::string bytes;
    Put32(bytes, static_cast<unsigned>(value));
    PutAttribute(out, tag, name, bytes);
  }

  // Where the attributes of an IPP message end: the document, if any, follows.
  static std::size_t AttributesEnd(const std::string& message) {
    std::size_t at = 8;
    while (at < message.size()) {
      const auto tag = static_cast<unsigned char>(message[at++]);
      if (tag == IPP_TAG_END) return at;
      if (tag < 0x10) continue;  // a group begins
      for (int part = 0; part < 2 && at + 2 <= message.size(); ++part) {
        at += 2 + ((static_cast<unsigned char>(message[at]) << 8) |
                   static_cast<unsigned char>(message[at + 1]));
      }
    }
    return message.size();
  }

  // The answer to the request, the nth of its operation.
  std::string Answer(int operation, unsigned requestId, int nth) {
    const auto given = answers_.status.find(operation);
    const bool told =
        given != answers_.status.end() && (answers_.statusTimes < 0 || nth <= answers_.statusTimes);
    const int status = told ? given->second : IPP_STATUS_OK;
    std::string out("\x02\x00", 2);
    Put16(out, static_cast<unsigned>(status));
    Put32(out, requestId);
    out += static_cast<char>(IPP_TAG_OPERATION);
    PutAttribute(out, IPP_TAG_CHARSET, "attributes-charset", "utf-8");
    PutAttribute(out, IPP_TAG_LANGUAGE, "attributes-natural-language", "en");
    const bool accepted = status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (operation == IPP_OP_GET_PRINTER_ATTRIBUTES || operation == IPP_OP_CUPS_GET_DEFAULT ||
        operation == IPP_OP_CUPS_GET_PRINTERS) {
      // The one queue, as the client looks it up before it makes a job.
      out += static_cast<char>(IPP_TAG_PRINTER);
      PutAttribute(out, IPP_TAG_NAME, "printer-name", kQueue);
      PutAttribute(out, IPP_TAG_URI, "printer-uri-supported",
                   std::string("ipp://localhost/printers/") + kQueue);
      PutNumber(out, IPP_TAG_ENUM, "printer-state", answers_.printerState);
      PutAttribute(out, IPP_TAG_BOOLEAN, "printer-is-accepting-jobs",
                   std::string(1, answers_.accepting ? '\1' : '\0'));
    } else if (accepted && operation != IPP_OP_CANCEL_JOB) {
      out += static_cast<char>(IPP_TAG_JOB);
      PutNumber(out, IPP_TAG_INTEGER, "job-id", kJobId);
      PutNumber(out, IPP_TAG_ENUM, "job-state", answers_.jobState);
    }
    out += static_cast<char>(IPP_TAG_END);
    return out;
  }

  // One request after another on the connection, until the client closes it or too many came.
  void ServeConnection(int fd) {
    std::string in;
    for (;;) {
      std::string headers;
      std::string body;
      if (!TakeUntil(fd, in, "\r\n\r\n", headers)) return;
      if (headers.find("Expect: 100-continue") != std::string::npos &&
          !Send(fd, "HTTP/1.1 100 Continue\r\n\r\n")) {
        return;
      }
      if (answers_.silent) {
        while (Fill(fd, in)) in.clear();
        return;
      }
      if (!TakeBody(fd, in, headers, body) || body.size() < 8) return;
      const int operation =
          (static_cast<unsigned char>(body[2]) << 8) | static_cast<unsigned char>(body[3]);
      unsigned requestId = 0;
      for (int i = 4; i < 8; ++i)
        requestId = (requestId << 8) | static_cast<unsigned char>(body[i]);
      int nth = 0;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (++served_ > answers_.mostRequests) return;
        nth = ++requests_[operation];
        if (operation == IPP_OP_SEND_DOCUMENT) document_ += body.substr(AttributesEnd(body));
      }
      const std::string answer = Answer(operation, requestId, nth);
      if (!Send(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                        std::to_string(answer.size()) + "\r\n\r\n" + answer)) {
        return;
      }
    }
  }

  static bool Send(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Each connection in a thread of its own: the client opens a second one for some requests.
  void Serve() {
    std::vector<std::thread> connections;
    for (;;) {
      pollfd ready[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (::poll(ready, 2, -1) <= 0 || ready[1].revents != 0) break;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      connections.emplace_back([this, fd] {
        ServeConnection(fd);
        ::close(fd);
      });
    }
    for (std::thread& connection : connections) connection.join();
  }

  SchedulerAnswers answers_;
  std::string path_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::mutex mutex_;
  std::map<int, int> requests_;
  int served_ = 0;
  std::string document_;
  std::thread server_;
};

}  // namespace sq::testing
