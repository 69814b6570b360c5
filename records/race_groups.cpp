#include "records/race_groups.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace sq {

namespace {

// The races not yet handed on are looked up by number in a deque kept in order: a record numbers
// its races upward, so a new one goes at the end and the one handed on leaves at the front.
template <typename Entries>
auto FindNumber(Entries& entries, std::int64_t race) {
  if (entries.empty() || entries.back().first < race) return entries.end();
  // The race handed on next is mostly the first.
  if (entries.front().first >= race) return entries.begin();
  return std::lower_bound(
      entries.begin(), entries.end(), race,
      [](const auto& entry, std::int64_t number) { return entry.first < number; });
}

}  // namespace

RaceGroups::RaceGroups(const std::function<void(const RatedRace&)>& onRace,
                       const RecordColumns& columns)
    : onRace_(onRace), columns_(columns) {}

RaceGroups::~RaceGroups() = default;

void RaceGroups::Unlink(OpenRace& race) {
  (race.earlier != nullptr ? race.earlier->later : longestLeft_) = race.later;
  (race.later != nullptr ? race.later->earlier : latest_) = race.earlier;
  race.earlier = race.later = nullptr;
}

void RaceGroups::LinkLatest(OpenRace& race) {
  race.earlier = latest_;
  race.later = nullptr;
  (latest_ != nullptr ? latest_->later : longestLeft_) = &race;
  latest_ = &race;
}

RaceGroups::OpenRace* RaceGroups::Find(std::int64_t race) const {
  const auto at = FindNumber(open_, race);
  return at != open_.end() && at->first == race ? at->second : nullptr;
}

RecordRow& RaceGroups::NextRowOfAnother(std::int64_t number) {
  // A race that never had its first row added is spare again.
  if (next_ != nullptr && next_->count == 0) spare_.push_back(next_);
  // A race's rows mostly stand together: the race of the row before is the latest, or this is
  // the first row of a race numbered above every race before it.
  OpenRace* race = latest_ != nullptr && latest_->race == number ? latest_
                   : number > highestOpened_                     ? nullptr
                                                                 : Find(number);
  if (race == nullptr) {
    // A race not yet open waits apart until its first row is added.
    if (spare_.empty()) spare_.push_back(made_.emplace_back(std::make_unique<OpenRace>()).get());
    race = spare_.back();
    spare_.pop_back();
    race->race = number;
    race->closed = race->full = false;
    race->count = 0;
  }
  next_ = race;
  if (race->count == race->rows.size()) race->rows.emplace_back();
  return race->rows[race->count];
}

void RaceGroups::CloseLeftBehind() {
  while (longestLeft_ != nullptr && longestLeft_->lastRow + kRowsApart < rows_) {
    Close(*longestLeft_, false);
  }
  closeFrom_ = (longestLeft_ != nullptr ? longestLeft_->lastRow : rows_) + kRowsApart;
  HandOnClosed();
}

std::optional<ClosedRace> RaceGroups::ClosedApart(std::int64_t race) const {
  if (const OpenRace* waiting = Find(race)) {
    if (!waiting->closed) return std::nullopt;
    return ClosedRace{waiting->race, waiting->lastLine, waiting->full};
  }
  return closed_.Find(race);
}

void RaceGroups::AddFirstOrApart(long line) {
  OpenRace& race = *next_;
  next_ = nullptr;
  if (race.count == 0) {
    if (race.race > highestOpened_) {
      open_.emplace_back(race.race, &race);
      highestOpened_ = race.race;
    } else {
      open_.insert(FindNumber(open_, race.race), {race.race, &race});
    }
    order_.push_back(&race);
    LinkLatest(race);
  } else if (&race != latest_) {
    Unlink(race);
    LinkLatest(race);
  }
  ++race.count;
  race.lastLine = line;
  race.lastRow = rows_;
  if (race.count == static_cast<std::size_t>(RaceField::kSlots)) Close(race, true);
  HandOnClosed();
}

// A closed race waits among the open ones, found by its number, until it is handed on; the
// closed races are kept from then on, in the order of their first rows, which is the order of
// their numbers in a record that numbers its races upward, however far apart they closed.
void RaceGroups::Close(OpenRace& race, bool full) {
  race.closed = true;
  race.full = full;
  Unlink(race);
}

void RaceGroups::HandOnFirstClosed() {
  while (firstInOrder_ < order_.size() && order_[firstInOrder_]->closed) {
    OpenRace* race = order_[firstInOrder_++];
    HandOn(*race);
    // The race handed on is mostly the lowest numbered of those waiting.
    if (open_.front().second == race) {
      open_.pop_front();
    } else {
      open_.erase(FindNumber(open_, race->race));
    }
    closed_.Add({race->race, race->lastLine, race->full});
    spare_.push_back(race);
  }
  // The races handed on leave the front of the order now and then, all at once.
  if (firstInOrder_ == order_.size()) {
    order_.clear();
    firstInOrder_ = 0;
  } else if (firstInOrder_ >= order_.size() / 2 && firstInOrder_ >= 64) {
    order_.erase(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(firstInOrder_));
    firstInOrder_ = 0;
  }
}

void RaceGroups::HandOnAllBut(std::optional<std::int64_t> refused) {
  for (std::size_t at = firstInOrder_; at < order_.size(); ++at) {
    if (order_[at]->race != refused) HandOn(*order_[at]);
    spare_.push_back(order_[at]);
  }
  order_.clear();
  firstInOrder_ = 0;
  open_.clear();
  for (OpenRace* race = longestLeft_; race != nullptr;) {
    OpenRace* const later = race->later;
    race->earlier = race->later = nullptr;
    race = later;
  }
  longestLeft_ = latest_ = nullptr;
}

// Orders the horses as the form's field is ordered when they are entered one after another,
// and hands the race on with the exit marker after its last horse as the form leaves it. The
// form orders its field by the exchange sort after each horse; the exchange sort of a field
// already in that order with one more horse after it ends where one exchange sort of them all
// ends, so the horses are ordered once, in the order of the file. A scratched horse is left out
// before, as if it had never been typed, and its row kept apart. The order is found on the
// ratings and places alone; the rows stay where they were read, to be filled again by a race
// after this one, and the field is filled in that order.
void RaceGroups::HandOn(OpenRace& race) {
  // Each horse that ran packed with its place among the race's rows, ordered by the rating alone;
  // slot 0 unused, as in the field, and none written before the horses fill it.
  std::array<std::uint64_t, RaceField::kSlots + 1> order;
  int count = 0;
  std::size_t scratches = 0;
  for (std::size_t at = 0; at < race.count; ++at) {
    RecordRow& row = race.rows[at];
    if (row.finish.scratched) {
      scratched_[scratches++] = &row;
      continue;
    }
    order[static_cast<std::size_t>(++count)] =
        PackedEntry(row.result.rating, static_cast<std::uint32_t>(at));
  }
  ReorderPacked(order, count);
  for (int n = 1; n <= count; ++n) {
    const RecordRow& row = race.rows[order[static_cast<std::size_t>(n)] & 0xFFFFFFFFu];
    ran_[static_cast<std::size_t>(n - 1)] = &row;
    FieldSlot& slot = field_.Slot(n);
    slot.name.Show(row.horse.name);
    slot.rating = row.result.rating;
    slot.rawSpeed = row.result.rawSpeed;
  }
  race.count = 0;
  // The slots after the marker showed the names of rows filled again since.
  if (count < RaceField::kSlots) field_.Slot(count + 1).name.Show(kExitMarker);
  for (int n = count + 2; n <= RaceField::kSlots; ++n) field_.Slot(n).name.Show({});
  onRace_({race.race,
           std::span<const RecordRow* const>(ran_).first(static_cast<std::size_t>(count)),
           std::span<const RecordRow* const>(scratched_).first(scratches), field_, columns_,
           race.lastRow == rows_});
}

}  // namespace sq
