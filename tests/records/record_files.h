#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "records/file_rater.h"

namespace sq::testing {

// A folder of its own under /tmp, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = "/tmp/sq-records.XXXXXX";
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A descriptor that reads the text from its start; closed with the object.
class TextInput {
 public:
  explicit TextInput(const std::string& text) : fd_(::memfd_create("sq-records", 0)) {
    if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) fd_ = -1;
    ::lseek(fd_, 0, SEEK_SET);
  }
  ~TextInput() { ::close(fd_); }
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// What RateRecord made of a text: each race's rows as record lines, and the message that
// stopped the reading (empty when none did).
struct RatedText {
  std::vector<std::string> races;
  std::string problem;
};

inline RatedText RateText(const std::string& text) {
  RatedText rated;
  const TextInput input(text);
  const std::optional<std::string> problem =
      RateRecord(input.fd(), "races.csv", [&](const RatedRace& race) {
        std::string lines;
        for (const RecordRow& row : race.rows) lines += RecordLine(row);
        rated.races.push_back(lines);
      });
  if (problem) rated.problem = *problem;
  return rated;
}

}  // namespace sq::testing
