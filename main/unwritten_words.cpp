/*
 * Builds the words told about horses that a race record has not taken, and reads them back when an
 * earlier run left them in a file. UnwrittenWords and ReadUnwrittenLine share one form of first
 * line, and RescuePlaces and FindRescued share folders and a name pattern, so each pair has to
 * change together. FindRescued lists the folders, reads the first line of each file whose name
 * fits and keeps those whose line parses.
 */
#include "main/unwritten_words.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "records/quoted_cell.h"
#include "run/run_end.h"

namespace sq {

namespace {

constexpr std::string_view kNoteStart = "Record not written - ";
// The note's room: the width of the screen's row 24.
constexpr std::size_t kNoteWidth = 40;
// These two phrases are both written and searched for: with either changed, files already left by
// earlier runs no longer parse.
constexpr std::string_view kRecordWords = "race record ";
constexpr std::string_view kNotWritten = " not written: ";
constexpr std::string_view kFileStart = "unwritten-";
constexpr std::string_view kTemporaryStart = "stridequillary-";
constexpr std::string_view kFileEnd = ".csv";
// The first line is all that is read of a file found: longer, it is no such file.
constexpr std::size_t kLongestLine = 8192;

// Only an absolute path counts; null, empty and relative values are all taken as unset.
bool Given(const char* value) {
  return value != nullptr && *value == '/';
}

// The folder of the rescue files under the state home, and the temporary folder.
std::string StateFolder(const char* stateHome, const char* home) {
  if (Given(stateHome)) return std::string(stateHome) + "/stridequillary";
  if (Given(home)) return std::string(home) + "/.local/state/stridequillary";
  return {};
}

std::string TemporaryFolder(const char* temporary) {
  return Given(temporary) ? std::string(temporary) : std::string("/tmp");
}

// Every folder on the way to the folder, and the folder.
std::vector<std::string> FoldersOf(const std::string& folder) {
  std::vector<std::string> folders;
  // The search starts at 1 to pass over the root's own slash: "/home/ann" gives "/home", then
  // "/home/ann", the outermost first.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    folders.push_back(folder.substr(0, slash));
  }
  folders.push_back(folder);
  return folders;
}

// The text EscapedText escaped: "\\" a backslash, "\x1b" the byte.
std::string Unescaped(std::string_view text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // The pair of backslashes is tried before "\x": an escaped backslash followed by "x41" must
    // give a backslash and "x41", not the letter A. A backslash that starts neither form is kept
    // as it stands.
    if (text[at] == '\\' && at + 1 < text.size() && text[at + 1] == '\\') {
      plain += '\\';
      ++at;
    } else if (text[at] == '\\' && at + 3 < text.size() && text[at + 1] == 'x' &&
               std::isxdigit(static_cast<unsigned char>(text[at + 2])) != 0 &&
               std::isxdigit(static_cast<unsigned char>(text[at + 3])) != 0) {
      plain += static_cast<char>(std::stoi(std::string(text.substr(at + 2, 2)), nullptr, 16));
      at += 3;
    } else {
      plain += text[at];
    }
  }
  return plain;
}

// The first line of the file, when it is a regular file of the user's own.
std::optional<std::string> FirstLine(const std::string& path) {
  // A symbolic link is refused, and O_NONBLOCK keeps a FIFO of that name from stalling the start
  // of the run.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string line(kLongestLine, '\0');
  ssize_t got = -1;
  // Type and owner are asked of the open descriptor, not of the path, so the file checked is the
  // file read.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid()) {
    got = ::pread(fd, line.data(), line.size(), 0);
  }
  ::close(fd);
  if (got <= 0) return std::nullopt;
  line.resize(static_cast<std::size_t>(got));
  const std::size_t end = line.find('\n');
  // No line end within the bytes read means an overlong or unfinished first line, and the file is
  // passed over.
  if (end == std::string::npos) return std::nullopt;
  line.resize(end);
  return line;
}

// The files of the folder whose names start with `start`, and what each tells.
void FindIn(const std::string& folder, std::string_view start, std::vector<RescuedRows>& found) {
  DIR* const listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    // Copied into a string, since the entry's name may be overwritten by the next readdir.
    if (name.starts_with(start) && name.ends_with(kFileEnd)) names.emplace_back(name);
  }
  ::closedir(listing);
  // Named by date, so in the order they were left.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const std::optional<std::string> first = FirstLine(path);
    if (!first) continue;
    if (std::optional<UnwrittenLine> line = ReadUnwrittenLine(*first)) {
      found.push_back({path, std::move(*line)});
    }
  }
}

}  // namespace

std::string RecordName(std::string_view path) {
  return std::string(kRecordWords) + EscapedText(path);
}

std::string Horses(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " horse" : " horses");
}

std::string UnwrittenNote(std::string_view reason, std::size_t waiting) {
  // The start takes 21 characters, so "disk full" and a count of 2 make 33 here, and " wait)"
  // brings them to 39, which fits. A reason of 11 characters would reach 41: then just the word
  // "wait" is dropped and the count stays in the brackets.
  const std::string note =
      std::string(kNoteStart) + std::string(reason) + " (" + std::to_string(waiting);
  return note.size() + 6 <= kNoteWidth ? note + " wait)" : note + ")";
}

std::string UnwrittenWords(const RaceRecord& record) {
  const std::size_t waiting = record.Unwritten();
  // Empty words when nothing waits, so that setting them also clears what an earlier call left to
  // be told.
  if (waiting == 0) return {};
  return kMessagePrefix + RecordName(record.Path()) + ": " + Horses(waiting) +
         std::string(kNotWritten) + record.UnwrittenReason() + "\n" + record.UnwrittenRows();
}

std::optional<UnwrittenLine> ReadUnwrittenLine(std::string_view line) {
  const std::string start = kMessagePrefix + std::string(kRecordWords);
  if (!line.starts_with(start)) return std::nullopt;
  // Searched from the right, so a path that itself holds this phrase does not cut the line short.
  const std::size_t notWritten = line.rfind(kNotWritten);
  if (notWritten == std::string_view::npos) return std::nullopt;
  std::string_view before = line.substr(start.size(), notWritten - start.size());
  for (const std::string_view horses : {" horses", " horse"}) {
    if (before.ends_with(horses)) {
      before.remove_suffix(horses.size());
      break;
    }
  }
  // The count is read backwards from the end: "/home/ann/races.csv: 2" stops before the 2, and
  // digits or colons earlier in the path do no harm.
  std::size_t digits = before.size();
  while (digits > 0 && before[digits - 1] >= '0' && before[digits - 1] <= '9') --digits;
  // At least one digit and at most nine, which keeps std::stoul within range even where unsigned
  // long has 32 bits.
  if (digits == before.size() || before.size() - digits > 9 ||
      !before.substr(0, digits).ends_with(": ")) {
    return std::nullopt;
  }
  UnwrittenLine read;
  read.horses = std::stoul(std::string(before.substr(digits)));
  // The 2 takes off the ": " between path and count. The path is unescaped so that it can be used
  // to look the file up.
  read.record = Unescaped(before.substr(0, digits - 2));
  return read;
}

std::vector<parting::RescuePlace> RescuePlaces(const char* stateHome, const char* home,
                                               const char* temporary, std::time_t when,
                                               pid_t process) {
  std::tm local{};
  ::localtime_r(&when, &local);
  // The fields run from year to second with leading zeros, so names sorted as text are also sorted
  // by local time. The process number keeps apart runs that end in the same second.
  std::array<char, 32> date{};
  std::strftime(date.data(), date.size(), "%Y-%m-%d-%H%M%S", &local);
  const std::string name =
      std::string(kFileStart) + date.data() + "-" + std::to_string(process) + std::string(kFileEnd);
  std::vector<parting::RescuePlace> places;
  const std::string state = StateFolder(stateHome, home);
  // The state folder comes first, with the folders leading to it; without a usable state home or
  // home, the temporary folder is the only place.
  if (!state.empty()) places.push_back({FoldersOf(state), state + "/" + name});
  // Straight in the temporary folder, which is there: no folder of the program's own that
  // another user could have made first.
  places.push_back({{}, TemporaryFolder(temporary) + "/" + std::string(kTemporaryStart) + name});
  return places;
}

std::vector<RescuedRows> FindRescued(const char* stateHome, const char* home,
                                     const char* temporary) {
  std::vector<RescuedRows> found;
  const std::string state = StateFolder(stateHome, home);
  if (!state.empty()) FindIn(state, kFileStart, found);
  // The prefix is joined just as RescuePlaces joins it. These files follow those of the state
  // folder, so the order by date holds within each folder.
  FindIn(TemporaryFolder(temporary), std::string(kTemporaryStart) + std::string(kFileStart), found);
  return found;
}

}  // namespace sq
