/*
 * Stores closed races compactly and finds them by number. Races arriving in rising order go into
 * blocks: the first of a block is kept whole, the later ones as variable-length differences from
 * their predecessor. A race numbered at or below the last of these goes to a side store, one part
 * sorted and one in arrival order. Find tries that store first, then picks the one block that
 * could hold the number and decodes it forward.
 */
#include "records/closed_races.h"

#include <algorithm>

namespace sq {

namespace {

bool ByRace(const ClosedRace& a, const ClosedRace& b) {
  return a.race < b.race;
}

// A race after the one before it: the line's difference in its zigzag form (0, -1, 1, -2, ...
// as 0, 1, 2, 3, ...), then whether it was full, then whether the race number steps by more than
// one, in one number; the step then follows, less 2, when it does.
constexpr std::uint64_t kFull = 2;
constexpr std::uint64_t kLongStep = 1;

std::uint64_t Zigzag(std::int64_t value) {
  // The right shift gives all ones for a negative value, flipping the doubled bits: -3 becomes -6,
  // then 5.
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t Unzigzag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// Seven bits a byte, the high bit set on every byte but the last.
template <typename Bytes>
std::uint64_t ReadNumber(Bytes& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = *at++;
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

}  // namespace

void ClosedRaces::Append(std::uint64_t value) {
  // The low seven bits go first: 300 is stored as 0xAC, 0x02.
  for (; value >= 0x80; value >>= 7) {
    differences_.push_back(static_cast<std::uint8_t>(value | 0x80));
  }
  differences_.push_back(static_cast<std::uint8_t>(value));
}

void ClosedRaces::Add(const ClosedRace& race) {
  highest_ = std::max(highest_, race.race);
  // A repeated number goes apart too. last_ stays untouched, so the next difference still builds
  // on the last race in the blocks.
  if (!blocks_.empty() && race.race <= last_.race) {
    AddApart(race);
    return;
  }
  if (blocks_.empty() || inLastBlock_ == kBlock) {
    // Notes where the block's differences will start, so that Find can begin decoding there.
    blocks_.push_back({race, differences_.size()});
    inLastBlock_ = 1;
  } else {
    const auto step =
        static_cast<std::uint64_t>(race.race) - static_cast<std::uint64_t>(last_.race);
    const std::uint64_t lines = Zigzag(race.lastLine - last_.lastLine);
    // A full race 3 numbers and 5 lines on: Zigzag(5) is 10, so 10 << 2 | 2 | 1 = 43, followed by
    // 3 - 2 = 1.
    Append(lines << 2 | (race.full ? kFull : 0) | (step == 1 ? 0 : kLongStep));
    // The step is at least 1 here, since other races went apart, so less 2 it can't wrap.
    if (step != 1) Append(step - 2);
    ++inLastBlock_;
  }
  last_ = race;
}

std::optional<ClosedRace> ClosedRaces::Find(std::int64_t race) const {
  if (race > highest_) return std::nullopt;
  // Looked up before the blocks, so a number added again is answered from the side store.
  if (std::optional<ClosedRace> apart = FindApart(race)) return apart;
  const auto after = std::upper_bound(
      blocks_.begin(), blocks_.end(), race,
      [](std::int64_t number, const Block& block) { return number < block.first.race; });
  if (after == blocks_.begin()) return std::nullopt;
  const Block& block = *(after - 1);
  ClosedRace found = block.first;
  auto at = differences_.begin() + static_cast<std::ptrdiff_t>(block.at);
  // The differences carry no block marks; the next block's offset is what stops the decoding.
  const auto end = after == blocks_.end()
                       ? differences_.end()
                       : differences_.begin() + static_cast<std::ptrdiff_t>(after->at);
  while (found.race < race && at < end) {
    const std::uint64_t value = ReadNumber(at);
    const std::uint64_t step = (value & kLongStep) != 0 ? ReadNumber(at) + 2 : 1;
    found.race = static_cast<std::int64_t>(static_cast<std::uint64_t>(found.race) + step);
    found.lastLine += static_cast<long>(Unzigzag(value >> 2));
    found.full = (value & kFull) != 0;
  }
  if (found.race != race) return std::nullopt;
  return found;
}

void ClosedRaces::AddApart(const ClosedRace& race) {
  recentApart_.push_back(race);
  // Sorting waits for a full batch, which also keeps the linear search in FindApart short.
  if (recentApart_.size() < kRecentApart) return;
  std::sort(recentApart_.begin(), recentApart_.end(), ByRace);
  // Kept as an index because the insert may reallocate and invalidate iterators.
  const auto before = static_cast<std::ptrdiff_t>(sortedApart_.size());
  sortedApart_.insert(sortedApart_.end(), recentApart_.begin(), recentApart_.end());
  std::inplace_merge(sortedApart_.begin(), sortedApart_.begin() + before, sortedApart_.end(),
                     ByRace);
  recentApart_.clear();
}

std::optional<ClosedRace> ClosedRaces::FindApart(std::int64_t race) const {
  const auto at = std::lower_bound(sortedApart_.begin(), sortedApart_.end(),
                                   ClosedRace{race, 0, false}, ByRace);
  if (at != sortedApart_.end() && at->race == race) return *at;
  const auto recent =
      std::find_if(recentApart_.begin(), recentApart_.end(),
                   [race](const ClosedRace& closed) { return closed.race == race; });
  if (recent != recentApart_.end()) return *recent;
  return std::nullopt;
}

}  // namespace sq
