#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <vector>

namespace sq {

// A race that takes no more rows: where its last row was, and why it closed.
struct ClosedRace {
  std::int64_t race = 0;
  long lastLine = 0;
  bool full = false;  // its tenth horse came; otherwise, other races' rows for too long

  bool operator==(const ClosedRace&) const = default;
};

// Every race closed so far, to refuse one that comes back, in about a byte a race. A record
// numbers its races upward, and they are added in the order of their first rows, each a few
// lines after the one before: such a race is kept as its differences from the race added
// before it, in blocks that each begin with a race kept whole, where a search starts. A race
// added below one added before it is kept whole, apart, in 24 bytes.
class ClosedRaces {
 public:
  void Add(const ClosedRace& race);
  std::optional<ClosedRace> Find(std::int64_t race) const;
  // How many races are kept whole, apart: none while they are added numbered upward.
  std::size_t Apart() const { return sortedApart_.size() + recentApart_.size(); }

 private:
  // Races kept as differences after the one a block begins with.
  static constexpr std::size_t kBlock = 128;
  // The races kept apart unsorted, before they are merged into the sorted ones.
  static constexpr std::size_t kRecentApart = 1024;

  struct Block {
    ClosedRace first;
    std::size_t at;  // where the differences after it begin
  };

  void AddApart(const ClosedRace& race);
  std::optional<ClosedRace> FindApart(std::int64_t race) const;
  void Append(std::uint64_t value);

  // Deques, which grow without moving what they hold: no second copy while they grow.
  std::deque<Block> blocks_;
  std::deque<std::uint8_t> differences_;
  std::size_t inLastBlock_ = 0;
  ClosedRace last_;  // the race the differences lead to
  std::vector<ClosedRace> sortedApart_;
  std::vector<ClosedRace> recentApart_;
  std::int64_t highest_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace sq
