#include "main/command_line.h"

#include <getopt.h>

#include <string>

#include "sq/version.h"

namespace sq {

namespace {

constexpr option kOptions[] = {
    {"printer", required_argument, nullptr, 'p'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The option as the user wrote it, for a message: the long form when the word was one.
std::string Spelled(char** argv, int index, int shortOption) {
  const std::string word = index >= 1 && argv[index - 1] != nullptr ? argv[index - 1] : "";
  if (word.rfind("--", 0) == 0) return word.substr(0, word.find('='));
  return std::string("-") + static_cast<char>(shortOption);
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  // getopt keeps its place in globals: start afresh, and report nothing itself.
  optind = 0;
  opterr = 0;
  for (;;) {
    const int c = getopt_long(argc, argv, "+:p:hV", kOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'p':
        line.printer = optarg;
        break;
      case 'h':
        if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Help;
        break;
      case 'V':
        if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
        break;
      case ':':
        return {CommandLine::Action::Refuse,
                {},
                "option '" + Spelled(argv, optind, optopt) + "' needs a value"};
      default: {
        const std::string word = argv[optind - 1];
        const std::string option = word.rfind("--", 0) == 0 || optopt == 0
                                       ? word
                                       : std::string("-") + static_cast<char>(optopt);
        return {CommandLine::Action::Refuse, {}, "unknown option '" + option + "'"};
      }
    }
  }
  if (optind < argc) {
    return {
        CommandLine::Action::Refuse, {}, std::string("unexpected argument '") + argv[optind] + "'"};
  }
  if (line.printer && line.printer->empty()) {
    return {CommandLine::Action::Refuse, {}, "option '--printer' needs a value"};
  }
  return line;
}

std::string VersionText() {
  return std::string("stridequillary ") + kVersion + "\n";
}

std::string UsageText() {
  return "Usage: stridequillary [--printer DEST] [--help] [--version]\n"
         "\n"
         "A handicapping aid for harness races: type the facts of each horse from the\n"
         "day's racing form, and the program rates the field (lower is better), shows\n"
         "the ratings and can print them.\n"
         "\n"
         "Options:\n"
         "  -p, --printer DEST  where printed ratings go: a path with a '/' is a printer\n"
         "                      device or a file (created when missing, appended to),\n"
         "                      such as ./races.prn for a file in this directory;\n"
         "                      a name without '/' is a CUPS destination, as with lp -d\n"
         "  -h, --help          show this help and end\n"
         "  -V, --version       show the version and end\n"
         "\n"
         "Environment:\n"
         "  STRIDEQUILLARY_PRINTER  the printer when --printer is not given (same forms)\n"
         "  STRIDEQUILLARY_PRINTER_WAIT  seconds to wait for a busy printer (30)\n"
         "  LPDEST, PRINTER         the CUPS default destination, when neither is given\n"
         "                          and no /dev/usb/lp0 or /dev/lp0 exists\n"
         "  CUPS_SERVER             the CUPS scheduler to print through\n"
         "  ESCDELAY                milliseconds to wait for the rest of a key sequence\n"
         "\n"
         "Exit status: 0 after a normal end; 1 after a fatal report (the break key, the\n"
         "end of scripted input) or when the terminal cannot be set up; 2 for a bad\n"
         "command line; 128+N when ended by signal N.\n"
         "\n"
         "More: man stridequillary\n";
}

}  // namespace sq
