#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "handicap/rating.h"

namespace sq {

// The rules every answer of a horse must pass, one set for the entry form at the keyboard and
// for horses read from a file. The form refuses with a beep and asks again; a file reader
// refuses with the reason.

// Inclusive bounds of a number answer.
struct AnswerRange {
  float lowest;
  float highest;
  std::string_view refusal;  // why an answer outside is refused, in words

  bool Accepts(float answer) const { return answer >= lowest && answer <= highest; }
};

inline constexpr AnswerRange kPostRange{1, 10, "not a post position (1 to 10)"};
inline constexpr AnswerRange kTierRange{1, 2, "not a tier (1 or 2)"};
inline constexpr AnswerRange kStretchGainRange{0, 20, "not a stretch gain (0 to 20)"};
inline constexpr AnswerRange kDriverChoiceRange{1, 4, "not a driver choice (1 to 4)"};
inline constexpr AnswerRange kParkedOutRange{0, 6, "not a count of parked-out signs (0 to 6)"};
inline constexpr AnswerRange kVariantChoiceRange{1, 5, "not a track variant choice (1 to 5)"};

// A record keeps the final times the form took, and the form takes them from 1400 up when it is
// told to: a record's times are read within those bounds, whatever the form's are now. Its
// refusal names the method's own bounds, which a time of the form's usual range keeps; the
// faster times a record may hold are the form's exception, told in the guide.
inline constexpr int kRecordFastestTime = kFastestTimeAllowed;
inline constexpr std::string_view kNotAFinalTime =
    "not a final time (four digits: minutes, seconds 00 to 59, fifths 0 to 4, from 1530 to 2200)";
inline constexpr std::string_view kNotAClass = "not a class move (U, S or D)";
inline constexpr std::string_view kTooFewRaces = "fewer than 10 races (use last year's, or 999)";
inline constexpr std::string_view kMoreWinsThanRaces = "more wins than races";

// Posts 9 and 10 start on one of two tiers, and the tier is asked.
inline bool AsksTier(float post) {
  // Most posts are below 9, told by one comparison.
  return post >= 9 && (post == 9 || post == 10);
}
// The post the arithmetic counts: from the second tier, 9 counts as 2 and 10 as 3.
inline float EffectivePost(float post, std::optional<float> tier) {
  if (!AsksTier(post) || tier != 2.0f) return post;
  return post == 9 ? 2 : 3;
}

// "U", "S" or "D" in either case, exactly.
inline std::optional<ClassMove> ClassOf(std::string_view answer) {
  // The letter looked up whichever of the three it is, each about as likely as another.
  static constexpr auto kMoves = [] {
    std::array<std::int8_t, 256> moves{};
    moves.fill(-1);
    for (const auto& [letter, move] :
         {std::pair{'U', ClassMove::Up}, std::pair{'S', ClassMove::Same},
          std::pair{'D', ClassMove::Down}}) {
      moves[static_cast<unsigned char>(letter)] = static_cast<std::int8_t>(move);
      moves[static_cast<unsigned char>(letter - 'A' + 'a')] = static_cast<std::int8_t>(move);
    }
    return moves;
  }();
  if (answer.size() != 1) return std::nullopt;
  const std::int8_t move = kMoves[static_cast<unsigned char>(answer[0])];
  if (move < 0) return std::nullopt;
  return static_cast<ClassMove>(move);
}
char ClassLetter(ClassMove move);

// At least 10 races, or 999 for no figure, when the wins are not asked.
inline constexpr float kFewestRaces = 10;
inline bool AcceptsRaces(float races) {
  return races == kNoRaceFigure || races >= kFewestRaces;
}
inline bool AsksWins(float races) {
  return races != kNoRaceFigure;
}
inline bool AcceptsWins(float races, float wins) {
  return wins <= races;
}

// A final time as typed, with its fifths read from the text once, when the text is given: the
// text is what a record keeps, the fifths what the arithmetic takes. Given as a text (the
// constructors are implicit), read within the method's bounds unless others are given, and read
// as a text where one is wanted.
class TypedFinalTime {
 public:
  TypedFinalTime() = default;
  TypedFinalTime(std::string text, int fastest = kMethodFastestTime)
      : text_(std::move(text)), fifths_(ParseFinalTime(text_, fastest)) {}
  TypedFinalTime(const char* text) : TypedFinalTime(std::string(text)) {}

  // The text taken instead, read within the bounds from `fastest`: for a horse whose answers are
  // read again and again, as a record's rows are, without a new string each time.
  void Assign(std::string_view text, int fastest = kMethodFastestTime) {
    // Mostly four digits in place of four, copied as one word.
    if (text.size() == 4 && text_.size() == 4) {
      std::memcpy(text_.data(), text.data(), 4);
    } else {
      text_.assign(text);
    }
    fifths_ = ParseFinalTime(text, fastest);
  }

  const std::string& text() const { return text_; }
  // The time in fifths; nothing when the rules refuse the text.
  std::optional<float> fifths() const { return fifths_; }

  operator std::string_view() const { return text_; }
  friend bool operator==(const TypedFinalTime& time, std::string_view text) {
    return time.text_ == text;
  }

 private:
  std::string text_;
  std::optional<float> fifths_;
};

// One horse's answers as the form accepted them, before the tier rule: what a user typed, and
// what a file holds.
struct TypedHorse {
  std::string name;
  float postThisRace = 0;
  std::optional<float> tierThisRace;  // only for posts 9 and 10
  float postLastRace = 0;
  std::optional<float> tierLastRace;
  TypedFinalTime finalTime;  // 2024 for 2:02 4/5
  ClassMove classMove = ClassMove::Same;
  float stretchGain = 0;
  float driverChoice = 0;
  float parkedOutSigns = 0;
  float racesThisYear = 0;
  std::optional<float> wins;  // not asked for 999 races
  float variantChoice = 0;
};

// What the arithmetic takes from a horse whose every answer passed the rules; inlined where a
// record's rows are rated one after another.
inline HorseAnswers AnswersOf(const TypedHorse& horse) {
  HorseAnswers answers;
  answers.postThisRace = EffectivePost(horse.postThisRace, horse.tierThisRace);
  answers.postLastRace = EffectivePost(horse.postLastRace, horse.tierLastRace);
  // The rules have accepted the time: a refused one has no fifths to count.
  answers.finalTime = horse.finalTime.fifths().value();
  answers.classMove = horse.classMove;
  answers.stretchGain = horse.stretchGain;
  answers.driverChoice = horse.driverChoice;
  answers.parkedOutSigns = horse.parkedOutSigns;
  answers.racesThisYear = horse.racesThisYear;
  if (AsksWins(horse.racesThisYear)) answers.wins = horse.wins.value_or(0);
  answers.variantChoice = horse.variantChoice;
  return answers;
}

// A horse the entry form has just stored in the field: its answers as typed, its figures, and
// the slot it was entered into (1 for the first horse of a race).
struct EnteredHorse {
  const TypedHorse& horse;
  RatingResult result;
  int slot;
};

}  // namespace sq
