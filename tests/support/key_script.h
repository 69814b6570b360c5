#pragma once

#include <string>
#include <vector>

namespace sq::testing {

// The answers typed one after another, each ended with Enter. Single keys (a letter at a
// question of one key, the escape sequence of a function key) go into a script as they are.
inline std::string Answers(const std::vector<std::string>& answers) {
  std::string keys;
  for (const std::string& answer : answers) keys += answer + "\r";
  return keys;
}

}  // namespace sq::testing
