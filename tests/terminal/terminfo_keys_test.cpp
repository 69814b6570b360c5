#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "terminal/terminfo.h"

namespace sq {
namespace {

// What a key of a terminal type sends, as terminfo's own tput reads it from the installed entry;
// empty when the entry names no such key.
std::string KeyString(const std::string& type, const std::string& capability) {
  const std::string command = "tput -T" + type + " " + capability + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string bytes;
  char buffer[64];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    bytes.append(buffer, n);
  ::pclose(pipe);
  return bytes;
}

// The keys of the type as the terminal back end reads them, TERM naming the type meanwhile.
std::optional<terminfo::Lookup> LookUp(const std::string& type) {
  const char* before = std::getenv("TERM");
  const std::optional<std::string> kept =
      before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("TERM", type.c_str(), 1);
  terminfo::Lookup lookup = terminfo::Load(STDERR_FILENO);
  if (kept) {
    ::setenv("TERM", kept->c_str(), 1);
  } else {
    ::unsetenv("TERM");
  }
  if (!lookup.problem.empty()) return std::nullopt;
  return lookup;
}

struct NamedKey {
  const char* capability;
  int scan;
};

// The keys every one of the types names, with their PC scan codes.
const NamedKey kPlainKeys[] = {
    {"kf1", 59},   {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},
    {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},  {"kf11", 133}, {"kf12", 134},
    {"khome", 71}, {"kend", 79},  {"kich1", 82}, {"kdch1", 83}, {"kpp", 73},   {"knp", 81},
    {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77}, {"kcbt", 15},
};

// Each terminal type with the modified keys its entry names: Shift+F1 as kf13, Ctrl+F1 as kf25,
// Alt+F1 as kf49, Shift and Ctrl with the editing keys by their own names.
struct TypeCase {
  const char* type;
  std::vector<NamedKey> modified;
};

const TypeCase kTypes[] = {
    {"linux", {{"kf13", 84}, {"kf20", 91}}},
    {"screen", {}},
    {"rxvt-unicode",
     {{"kf13", 84},   {"kHOM", 71},   {"kEND", 79},   {"kLFT", 75},  {"kRIT", 77},   {"kIC", 82},
      {"kDC", 83},    {"kPRV", 73},   {"kNXT", 81},   {"kUP", 72},   {"kDN", 80},    {"kLFT5", 115},
      {"kRIT5", 116}, {"kHOM5", 119}, {"kEND5", 117}, {"kDC5", 147}, {"kPRV5", 132}, {"kNXT5", 118},
      {"kUP5", 141},  {"kDN5", 145},  {"kHOM6", 119}, {"kDC6", 147}}},
    // Its modified function keys are no xterm forms: each is the key its dozen names.
    {"rxvt",
     {{"kf13", 84},
      {"kf21", 92},
      {"kf22", 93},
      {"kf23", 135},
      {"kf24", 136},
      {"kf25", 94},
      {"kf34", 103},
      {"kf35", 137},
      {"kf36", 138},
      {"kf37", 94},
      {"kf44", 101}}},
    {"xterm", {{"kf13", 84},   {"kf24", 136},  {"kf25", 94},   {"kf36", 138},  {"kf37", 94},
               {"kf49", 104},  {"kf60", 140},  {"kf61", 104},  {"kHOM", 71},   {"kEND", 79},
               {"kLFT", 75},   {"kRIT", 77},   {"kLFT5", 115}, {"kRIT5", 116}, {"kHOM5", 119},
               {"kEND5", 117}, {"kNXT5", 118}, {"kPRV5", 132}, {"kUP3", 152},  {"kDC3", 163}}},
};

class TerminfoKeys : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TerminfoKeys, EveryKeyOfTheEntryDecodesToItsKey) {
  const TypeCase& c = GetParam();
  const auto lookup = LookUp(c.type);
  ASSERT_TRUE(lookup) << "terminfo does not know the type (scripts/setup.sh --tests)";
  KeyDecoder decoder(KeyDecoder::Mode::Terminal);
  decoder.AddSequences(lookup->keys);
  std::vector<NamedKey> keys(std::begin(kPlainKeys), std::end(kPlainKeys));
  keys.insert(keys.end(), c.modified.begin(), c.modified.end());
  for (const NamedKey& key : keys) {
    const std::string bytes = KeyString(c.type, key.capability);
    ASSERT_FALSE(bytes.empty()) << key.capability << " is not in the entry";
    // Whole at once, without waiting for more; the next key typed stays a key of its own.
    std::deque<KeyEvent> decoded;
    decoder.Feed(bytes + "x");
    decoder.Decode(decoded, false);
    const std::vector<KeyEvent> expected = {KeyEvent::Scan(static_cast<std::uint8_t>(key.scan)),
                                            KeyEvent::Char('x')};
    EXPECT_EQ(std::vector<KeyEvent>(decoded.begin(), decoded.end()), expected) << key.capability;
    decoder.Clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Types, TerminfoKeys, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                           std::string name = info.param.type;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace sq
