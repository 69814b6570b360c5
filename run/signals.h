#pragma once

#include <signal.h>

#include <span>

// The signals of the run, each with its role, in one table, and the one handler of every signal
// that ends the run: it gives the terminal back, then writes the words the run ends with, then
// lets the signal take its course, so that the process ends by it (status 128 + N, as a shell
// shows it). What to give back and what to write are registered by those who know (the terminal,
// the session); this library knows neither.
namespace sq::signals {

enum class Role {
  // Sent from outside, its default ends the process. Where the caller ignores it (nohup, say),
  // it stays ignored. Held back while the words catch up with what they tell.
  Ends,
  // SIGABRT: held back as one that ends the run, but handled even where the caller ignores it,
  // since abort() ends the process all the same and the terminal and the words must go first.
  // One that another process sends while the caller ignores it stays ignored.
  Aborts,
  // A fault of the program (SIGSEGV, SIGBUS, SIGFPE, SIGILL): handled even where the caller
  // ignores it, never held back (a fault held back would end the process at once). A fault of
  // the program's own is not raised again: the faulting instruction runs again under the
  // signal's own action, so that a core dump shows where it happened.
  Crashes,
  // A reader that has gone (SIGPIPE) and a file grown past its limit (SIGXFSZ) are failed
  // writes, told by their errors, not deaths: ignored.
  Ignored,
  // The terminal's, who installs their handlers: a stop from the keyboard or from outside gives
  // the terminal back and stops; going on again after any stop; the window resized.
  Stops,
  Continues,
  Resizes,
};

struct Handled {
  int signal;
  Role role;
};

// The table, without the real-time signals, which all end the run (Role::Ends).
std::span<const Handled> Table();
// The role of a signal, the real-time ones included; Ends for one the table does not list.
Role RoleOf(int signal);

// Every signal of the table with the role, then, for Ends, the real-time signals.
template <typename Each>
void ForEach(Role role, Each each) {
  for (const Handled& handled : Table()) {
    if (handled.role == role) each(handled.signal);
  }
  if (role == Role::Ends) {
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
  }
}

// Installs the one handler over every signal that ends the run (Ends, Aborts, Crashes) and
// ignores those of a failed write, keeping every action to put back; the actions of Stops,
// Continues and Resizes are left to the terminal. Armed again while armed, it only counts: the
// actions go back at the last Disarm. False, with errno and every action as it was, when the
// handler cannot be installed.
bool Arm();
void Disarm();

// Ignores the signals of a failed write for the rest of the process (--rate, which arms nothing
// else, and the session before anything opens).
void IgnoreFailedWrites();

// What the handler calls, in this order, before the signal takes its course; each must be
// async-signal-safe. Null: nothing. The terminal's, while it is held: gives it back.
void SetGiveBack(bool (*giveBack)());
// The session's: writes the words the run ends with; called once for the process while armed.
void SetLastWords(bool (*write)());

// Holds back the signals that end the run from outside (Ends and Aborts) while it lives: one
// that comes meanwhile is handled once what the words tell and the words agree again (the rows
// written and the words that list those still waiting, say).
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace sq::signals
