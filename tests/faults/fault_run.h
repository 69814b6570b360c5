#pragma once

#include <map>
#include <string>

// One run of the program with one call of the C library failed, and what came of it.
namespace sqfaults {

enum class Mode {
  Script,    // keys from a file, the transcript to a file
  Terminal,  // on a pseudo-terminal, the keys typed on it
};

// The call to fail: the Nth of the function, with the error number. No function: none fails.
struct Fault {
  std::string function;
  unsigned long call = 0;
  int error = 0;
};

// The program, the preload library that fails the call, and the keys of the race.
struct Setup {
  std::string program;
  std::string preload;
  std::string keys;
};

struct Outcome {
  int status = -1;          // the exit status; -1 when the process did not exit
  int signal = 0;           // the signal that ended it
  bool hung = false;        // still running at the time limit, and killed
  bool failedCall = false;  // the preload library failed the call asked for
  std::string failedIn;     // the file name of the library (or program) that made it
  int failedOn = -1;        // its descriptor, -1 for none
  std::string crashedIn;    // where the code at fault of a crash lies, or of a call of exit()
  std::string exitedIn;     // made elsewhere than at the end of main
  std::string errors;       // standard error
  std::string shown;        // the transcript, or the terminal's last full screen as text
  std::string output;       // the transcript, or every byte written to the terminal
  std::string printed;      // the printer's file
  std::map<std::string, unsigned long> counts;  // calls of each function, when it exited
  // On the terminal: whether its modes were given back, and what of the screen was not (empty
  // when all was).
  bool modesGivenBack = true;
  std::string notGivenBack;
};

Outcome Run(const Setup& setup, Mode mode, const Fault& fault);

}  // namespace sqfaults
