/*
 * Checks how the parent's process id is read from a line laid out like Linux's /proc stat files,
 * and that a line without one gives nothing.
 */
#include "terminal/job_control.h"

#include <gtest/gtest.h>

#include <optional>

namespace sq {
namespace {

// The name may itself hold blanks and parentheses, so fields count from the last ')': in "77 (a
// (b) c) R 1" the state R follows it, then the parent, 1.
TEST(JobControl, TheParentIsReadAfterTheLastParenthesisOfTheName) {
  const struct {
    const char* stat;
    std::optional<pid_t> parent;
  } cases[] = {
      {"4242 (bash) S 4100 4242 4242 34816 4300 4194560 1029", 4100},
      {"77 (a (b) c) R 1 77 77 0 -1", 1},
      {"9 (name with blanks) T 0 9 9", 0},
      {"9 (cut) S", std::nullopt},
      {"9 (no parent) S x 9", std::nullopt},
      {"no parentheses at all", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParentInStat(c.stat), c.parent) << c.stat;
}

}  // namespace
}  // namespace sq
