#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "handicap/typed_horse.h"
#include "records/csv_reader.h"
#include "records/record_row.h"

namespace sq {

// How the record waits while another program holds its lock: for at most `most`, letting the
// time pass a step at a time through `wait` (false gives the wait up), `told` called once the
// lock has been held for a moment (the waiting rows' reason then says so), and `locked` once it
// is had, just before the rows go out.
struct LockWaiting {
  std::chrono::milliseconds most = std::chrono::seconds(3);
  std::function<bool(std::chrono::milliseconds)> wait;  // none: poll alone lets the time pass
  std::function<void()> told;
  std::function<void()> locked;
};

// The race record: a CSV file to which every horse is appended as soon as the entry form has
// stored it, one row each, synced to the disk before the program goes on. Several programs may
// record to one file at once: each row goes out whole, under an advisory lock, and a race's
// number is chosen under that lock when its first row goes out, so that their races keep apart.
// A record saved by a spreadsheet stays a record: its header may name the columns in any order,
// with or without the result columns, and each row goes out in that header's order. A record
// of blank lines alone is an empty one, written anew with its header. A last row without its
// line end is ended with one when it is whole (a spreadsheet saves its last row so); one left
// unfinished (a write cut short by a crash) is cut off before anything is appended, and said.
class RaceRecord {
 public:
  // The highest race number a record can hold: one more would not read back.
  static constexpr std::int64_t kLastRace = 999999999999999999;

  // Opens the record, creating its folders and the file (mode 0600) when missing, and waits
  // for its lock as `waiting` says. Nothing, and the reason in `problem`, when it cannot be
  // opened or read, is no regular file, holds something else, or its race numbers have come to
  // their end.
  static std::unique_ptr<RaceRecord> Open(const std::string& path, std::string& problem,
                                          const LockWaiting& waiting = {});

  ~RaceRecord();
  RaceRecord(const RaceRecord&) = delete;
  RaceRecord& operator=(const RaceRecord&) = delete;

  // How the appends from now on wait for the lock.
  void SetWaiting(LockWaiting waiting) { waiting_ = std::move(waiting); }

  // Enter, then Retry: the horse is written after any rows that could not be written before.
  std::optional<std::string> Append(const EnteredHorse& entered);
  // The horse joins the rows that wait, as the last of them. The first horse of a race begins a
  // new race, which has no number until its first row goes out.
  void Enter(const EnteredHorse& entered);
  // Tries the waiting rows: the lock waited for, then the rows written as one append and
  // synced; a race that has no number yet takes one more than the highest in the file. When
  // they cannot be written they wait, and a reason short enough for the screen's note is
  // returned ("disk full", "in use"); nothing once they are written, or when none wait. A
  // failure takes back whatever part of the rows went out, so that none is written twice.
  std::optional<std::string> Retry();
  // Appends the rows of a record's text read from fd, its header and its rows (the rows an
  // earlier run could not write), checked as --rate checks them, each of their races a new one:
  // at once, under the lock, or not at all. How many were appended; when none were, the reason
  // in `problem` ("line 3: ...", "No space left on device").
  std::size_t AppendRows(int fd, std::string& problem);

  // The rows waiting because they could not be written yet: how many, the record's header and
  // the rows as the record would hold them (a race without a number numbered on from the
  // highest known), and why they wait in the system's words ("No space left on device").
  std::size_t Unwritten() const { return unwritten_.size(); }
  std::string UnwrittenRows() const;
  const std::string& UnwrittenReason() const { return reason_; }

  // What has been cut off the record since the last call, each as a line of a message:
  // line 5: an unfinished last row cut off: "3,2026-05-01T19:30:12,Stri"
  std::vector<std::string> TakeCutRows();

  const std::string& Path() const { return path_; }

 private:
  // Why rows wait: a few words for the screen, and the whole reason.
  struct Unwritable {
    std::string note;
    std::string reason;
  };
  // A row that waits; one of a race without a number yet knows its race by its place among the
  // races of this program.
  struct WaitingRow {
    RecordRow row;
    bool numbered = false;
    std::uint64_t race = 0;
  };

  RaceRecord(std::string path, int fd);

  // The waiting rows with a number for each race, those without one numbered on from `highest`.
  std::vector<RecordRow> NumberedRows(std::int64_t highest) const;
  // Writes the waiting rows (the header first into an empty record) as one append and syncs
  // them; a failure takes back whatever part of them went out.
  std::optional<Unwritable> WriteUnwritten();
  // The path's file, opened again when it was moved or removed since.
  std::optional<Unwritable> Reopen();
  // Reads the race numbers written since the last look, cutting off an unfinished last row;
  // the reason when the file is unreadable or no race record.
  std::optional<std::string> ReadNewRows();
  // Takes the columns of the record's header, split on `separator`; the reason when it is no
  // record's header.
  std::optional<std::string> TakeHeader(std::span<const std::string_view> names, char separator);
  // Counts the race number of a row toward the highest; the first decimal mark its numbers
  // show is the record's.
  void CountRace(std::span<const std::string_view> cells);
  // What to make of a last line without its line end, the header's when `headed` is false: a
  // whole row or header is ended, anything else cut off.
  std::optional<std::string> LastLine(const UnfinishedRow& last, bool headed, long linesRead,
                                      char separator);
  // Cuts off the unfinished row at `at`, the line's number given; the reason when it cannot be.
  std::optional<std::string> CutOff(off_t at, long line, std::string_view start);
  // Ends the last line, whole but without its line end, `lines` the lines it ends the file
  // with; the reason when it cannot be.
  std::optional<std::string> EndLastLine(long lines);
  // Whether the last bytes read are still in their place: a file written anew in place is
  // read again from its start.
  bool TailUnchanged() const;
  // Remembers how far the file has been read, and its line count there.
  void Looked(off_t at, long lines);

  std::string path_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  LockWaiting waiting_;
  off_t looked_ = 0;                        // how far the rows have been read
  long lines_ = 0;                          // the lines before that
  std::string tail_;                        // the bytes just before it
  RecordColumns columns_;                   // the header's, in its order
  bool headless_ = true;                    // no header read: the record is empty, or blank lines
  std::optional<std::int64_t> highest_;     // the highest race number read or written
  std::uint64_t races_ = 0;                 // the races of this program, the last being entered
  std::optional<std::int64_t> raceNumber_;  // its number, once its first row is in the file
  std::vector<WaitingRow> unwritten_;       // written in the header's columns when they go out
  std::string reason_;
  std::vector<std::string> cutRows_;
};

}  // namespace sq
