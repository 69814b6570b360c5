#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "handicap/field.h"
#include "records/closed_races.h"
#include "records/rated_race.h"
#include "records/record_row.h"

namespace sq {

// A race stays open while fewer rows than this of other races have come since its last one.
inline constexpr long kRowsApart = 1000;

// The races of a file, gathered from rows that may stand apart, in bounded memory: a race
// closes at its tenth horse, once kRowsApart rows of other races have come since its last row,
// or at the end of the file. Closed races are handed on whole, in the order of their first rows.
// The races' rows are used again from race to race, so that gathering them allocates nothing
// once the first races have been read.
class RaceGroups {
 public:
  RaceGroups(const std::function<void(const RatedRace&)>& onRace, const RecordColumns& columns);
  ~RaceGroups();
  RaceGroups(const RaceGroups&) = delete;
  RaceGroups& operator=(const RaceGroups&) = delete;

  // One more row read: the races it leaves too far behind close.
  void Pass() {
    if (++rows_ > closeFrom_) CloseLeftBehind();
  }
  // The race of that number when it has closed; nothing while it is open or still to come. A
  // race's rows mostly stand together: the race of the row before is open.
  std::optional<ClosedRace> Closed(std::int64_t race) const {
    if (latest_ != nullptr && latest_->race == race) return std::nullopt;
    // Mostly the first row of the next race up, which has no race of its number before it.
    if (race > highestOpened_) return std::nullopt;
    return ClosedApart(race);
  }
  // The races closed and handed on, kept to be found by Closed.
  const ClosedRaces& HandedOn() const { return closed_; }
  // Where the next row of the race is to be read: a row used before, to be filled again. Add
  // makes it one of the race's, from the given line, once it is read whole; until then it is
  // none of the race's, and a race not yet open does not open.
  RecordRow& NextRow(std::int64_t race) {
    // Mostly another row of the race of the row before, which has a row to fill again.
    if (next_ == nullptr && latest_ != nullptr && latest_->race == race &&
        latest_->count < latest_->rows.size()) {
      next_ = latest_;
      return latest_->rows[latest_->count];
    }
    return NextRowOfAnother(race);
  }
  void Add(long line) {
    // Mostly a row after the first of the race of the row before, which stays open.
    OpenRace& race = *next_;
    if (&race == latest_ && race.count > 0 && race.count + 1 < RaceField::kSlots) {
      next_ = nullptr;
      ++race.count;
      race.lastLine = line;
      race.lastRow = rows_;
      return;
    }
    AddFirstOrApart(line);
  }
  // The end of the file: every race goes.
  void Finish() { HandOnAllBut(std::nullopt); }
  // A refused row ends the reading: every race goes but the refused row's own.
  void HandOnAllBut(std::optional<std::int64_t> refused);

 private:
  // A race being read, or closed and waiting to be handed on: its rows in the order of the file,
  // each checked and rated. Its rows are kept when it is done, to be filled again by a race after
  // it.
  struct OpenRace {
    std::int64_t race = 0;
    long lastLine = 0;
    long lastRow = 0;
    bool closed = false;
    bool full = false;      // closed at its tenth horse
    std::size_t count = 0;  // the rows of `rows` that are this race's
    std::vector<RecordRow> rows;
    OpenRace* earlier = nullptr;  // by last row, while it is open
    OpenRace* later = nullptr;
  };

  void CloseLeftBehind();
  std::optional<ClosedRace> ClosedApart(std::int64_t race) const;
  RecordRow& NextRowOfAnother(std::int64_t race);
  void AddFirstOrApart(long line);
  OpenRace* Find(std::int64_t race) const;
  void Close(OpenRace& race, bool full);
  // Hands on the races closed at the front of the order, if the first is; mostly none is. Called
  // wherever a race closes, so that between rows the first race in the order is an open one.
  void HandOnClosed() {
    if (firstInOrder_ < order_.size() && FirstInOrderClosed()) HandOnFirstClosed();
  }
  bool FirstInOrderClosed() const { return order_[firstInOrder_]->closed; }
  void HandOnFirstClosed();
  void HandOn(OpenRace& race);
  void Unlink(OpenRace& race);
  void LinkLatest(OpenRace& race);

  const std::function<void(const RatedRace&)>& onRace_;
  const RecordColumns& columns_;
  long rows_ = 0;
  // The rows after which a race may have to close: kRowsApart after the last row of the race
  // longest left behind, or after a row read before it. An open race's last row only moves
  // later, and a race opened later has a later one, so until then none closes.
  long closeFrom_ = kRowsApart;
  std::vector<std::unique_ptr<OpenRace>> made_;  // every race object, open, waiting or spare
  std::vector<OpenRace*> spare_;
  std::vector<OpenRace*> order_;  // by first row, from firstInOrder_ on
  std::size_t firstInOrder_ = 0;
  // The races not yet handed on, open or closed, by race number.
  std::deque<std::pair<std::int64_t, OpenRace*>> open_;
  // The open races by their last rows, linked from the one longest left to the latest.
  OpenRace* longestLeft_ = nullptr;
  OpenRace* latest_ = nullptr;
  OpenRace* next_ = nullptr;  // the race NextRow gave a row of
  // The highest number of a race opened so far: no race above it is open or closed.
  std::int64_t highestOpened_ = std::numeric_limits<std::int64_t>::min();
  ClosedRaces closed_;
  std::array<const RecordRow*, RaceField::kSlots> ran_{};
  std::array<const RecordRow*, RaceField::kSlots> scratched_{};
  RaceField field_;
};

}  // namespace sq
