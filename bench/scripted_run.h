#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sqbench {

// One horse as the entry form takes it, an answer a line: name, post this race and last race,
// final time, class, stretch gain; driver choice, parked-out signs, races, wins, variant.
// Rated 605 with a raw speed of 609.
std::string HorseLines(std::string_view name);

// The keys of a whole scripted run: a key for the notice screen, then each race from the main
// menu's choice 4 through its horses (the exit marker after fewer than ten), the advisory
// page, "N" for no hard copy and the answer to the another-race question; "N" after the last.
std::string RaceScript(int races, int horsesPerRace);

// How a scripted run (keys from a file, transcript on standard output) went.
struct ScriptedRun {
  int waitStatus = 0;
  long peakResidentKiB = 0;  // ru_maxrss of the program
  double seconds = 0;        // wall-clock time from start to end
  std::size_t transcriptBytes = 0;
  // Counts of each text asked for, in the transcript (none when it went to /dev/null).
  std::vector<std::size_t> counts;
};

// Runs the program with standard input from the file and the transcript read back through a
// pipe, counting the texts; or, with toDevNull, the transcript written to /dev/null.
ScriptedRun RunScripted(const std::string& program, const std::string& inputPath,
                        const std::vector<std::string>& environment, bool toDevNull,
                        const std::vector<std::string>& texts);

}  // namespace sqbench
