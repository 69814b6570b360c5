#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

#include "flow/program.h"
#include "main/command_line.h"
#include "main/parting_words.h"
#include "main/rate_command.h"
#include "main/session.h"
#include "run/run_end.h"

int main(int argc, char** argv) {
  const sq::CommandLine line = sq::ParseCommandLine(argc, argv);
  switch (line.action) {
    case sq::CommandLine::Action::Help:
      std::fputs(sq::UsageText().c_str(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case sq::CommandLine::Action::Version:
      std::fputs(sq::VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case sq::CommandLine::Action::Refuse:
      std::fprintf(stderr, "%s%s\nTry 'stridequillary --help' for more information.\n",
                   sq::kMessagePrefix, line.problem.c_str());
      return sq::kExitUsage;
    case sq::CommandLine::Action::Run:
      break;
  }
  try {
    if (line.rate) return sq::RunRateCommand(line);
    sq::RunOptions options;
    options.printer = line.printer;
    options.record = line.record;
    options.noRecord = line.noRecord;
    options.entry.fastestTime = line.fastestTime;
    return sq::RunOnStandardStreams(sq::RunScreensWith, options);
  } catch (const std::bad_alloc&) {
    // The terminal, if it was set up, has been given back while the stack unwound.
    std::fprintf(stderr, "%sout of memory\n", sq::kMessagePrefix);
    // The rows of the race record that wait, made ready before the memory ran out.
    sq::parting::Write(STDERR_FILENO);
    return sq::kExitFailed;
  }
}
