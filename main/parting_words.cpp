/*
 * Holds the text a run leaves for its end and finds somewhere to put it. Set fills the buffer not
 * on show and then flips gShown to it. Deliver reads the shown buffer and tries standard error
 * first, then each place in gRescue in order until one takes the words whole.
 */
#include "main/parting_words.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <string>

#include "run/write_all.h"

namespace sq::parting {

namespace {

static_assert(std::atomic<int>::is_always_lock_free,
              "the handler reads the words through a lock-free atomic");

constexpr int kRescueFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

std::array<std::string, 2> gWords;
std::vector<RescuePlace> gRescue;
bool gStandardErrorGone = false;
std::atomic<int> gShown{0};

}  // namespace

void Set(std::string_view words) {
  // With gShown at 0 the words go into buffer 1, so a handler that interrupts the assign still
  // reads buffer 0 whole.
  const int next = 1 - gShown.load();
  gWords[static_cast<std::size_t>(next)].assign(words);
  gShown.store(next);
}

std::string_view Words() {
  return gWords[static_cast<std::size_t>(gShown.load())];
}

bool Write(int fd) {
  const std::string_view words = Words();
  return words.empty() || WriteAll(fd, words);
}

void SetRescue(std::vector<RescuePlace> places, bool standardErrorGone) {
  gRescue = std::move(places);
  gStandardErrorGone = standardErrorGone;
}

namespace {

// The words written into a new file at the place; a file they went into only in part is taken
// away again.
bool WriteRescue(const RescuePlace& place) {
  for (const std::string& folder : place.folders) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  int fd = -1;
  while ((fd = ::open(place.file.c_str(), kRescueFlags, 0600)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return false;
  // Success waits for fsync, so an error reported only then still sends Deliver on to the next
  // place.
  const bool written = Write(fd) && ::fsync(fd) == 0;
  if (::close(fd) != 0 && errno != EINTR) {
    ::unlink(place.file.c_str());
    return false;
  }
  if (!written) ::unlink(place.file.c_str());
  return written;
}

}  // namespace

bool Deliver(const char** rescuedIn) {
  if (rescuedIn != nullptr) *rescuedIn = nullptr;
  // Having nothing to say counts as delivered, so no empty rescue file is made.
  if (Words().empty()) return true;
  if (!gStandardErrorGone && Write(STDERR_FILENO)) return true;
  for (const RescuePlace& place : gRescue) {
    if (WriteRescue(place)) {
      if (rescuedIn != nullptr) *rescuedIn = place.file.c_str();
      return true;
    }
  }
  return false;
}

}  // namespace sq::parting
