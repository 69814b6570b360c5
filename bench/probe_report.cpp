/*
 * Prints figures on standard output and details on standard error, and accounts for the figures a
 * failed group still owes. The body given to Group adds each name it has printed to a set; after
 * an exception, the names absent from it go to Missing, which clears allMeasured.
 */
#include "bench/probe_report.h"

#include <cstdio>
#include <exception>

namespace sqbench {

void Figure(const std::string& name, const std::string& value, const std::string& unit) {
  std::printf("%s: %s %s\n", name.c_str(), value.c_str(), unit.c_str());
  std::fflush(stdout);
}

void Missing(const std::string& name, const std::string& why) {
  allMeasured = false;
  const std::string firstLine = why.substr(0, why.find('\n'));
  std::printf("%s: unavailable (%s)\n", name.c_str(), firstLine.c_str());
  std::fflush(stdout);
  if (why.find('\n') != std::string::npos)
    std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
}

void Note(const std::string& text) {
  if (verbose) std::fprintf(stderr, "  %s\n", text.c_str());
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void Group(const std::vector<std::string>& figures,
           const std::function<void(std::set<std::string>&)>& body) {
  std::set<std::string> done;
  try {
    body(done);
  } catch (const std::exception& error) {
    bool reported = false;
    for (const auto& name : figures) {
      if (!done.count(name)) {
        Missing(name, error.what());
        reported = true;
      }
    }
    // All the names were already printed when the body threw, so the failure shows on standard
    // error and in allMeasured alone.
    if (!reported) {
      allMeasured = false;
      std::fprintf(stderr, "sq_probe: after the figures: %s\n", error.what());
    }
  }
}

}  // namespace sqbench
