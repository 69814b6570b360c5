#pragma once

#include <termios.h>

#include <string_view>

// What gives the terminal back when the process ends or stops in a way the program does not see
// coming: a signal that ends it, a crash, a stop from outside, a library calling exit(). It is
// armed before the terminal's modes change. Everything the handlers need is prepared here
// beforehand, so that they only write, set modes, change signal actions and re-raise. One
// terminal at a time.
namespace sq::rescue {

// Forgets the terminal: no modes, no output, nothing changed or reported, nothing held, so that
// neither the handlers nor the exit-time restore touch it. Called before a terminal is taken,
// and again once it is given back (after Disarm).
void ForgetTerminal();

// Remembers the modes of fd, when it is a terminal not yet remembered, to put back at the end.
void SaveModes(int fd);
// The modes remembered for fd, or nullptr.
const termios* SavedModes(int fd);
// Sets a terminal's modes, again after an interruption; false, with errno, when it fails.
bool SetModes(int fd, const termios& modes);
// Puts every remembered terminal back in its remembered modes, through each descriptor
// remembered for it; false, with errno, when one took them through none. Async-signal-safe.
bool RestoreModes();
// Remembers no terminal's modes any more.
void ForgetModes();

// What a handler writes to the screen's terminal before the process ends or stops: the text
// that leaves the full-screen mode, the normal cursor and the terminal's own cursor shape. The
// last two only once they are marked changed.
void SetOutput(int fd, std::string_view leave, std::string_view cursor, std::string_view shape);
void MarkCursorChanged();
void MarkShapeChanged();

// Has the run's one handler of the signals that end it (run/signals.h) give the terminal back
// first, arming it for the terminal's time, and registers the exit-time restore (once for the
// process). A stop from the keyboard or from outside (SIGTSTP, unless the caller ignores it)
// gives the terminal back and stops; going on again (SIGCONT, after any stop) and, with a
// screen, a resize are told to the key reader through wakeFd, which gets one byte, and through
// TakeWakeUps. False, with errno and every action as it was, when that cannot be done.
bool Arm(int wakeFd, bool resize);
// Puts back the actions the terminal changed, and the run's handler no longer gives it back.
void Disarm();

// Writes what leaves the screen, in one write; false, with errno, when it cannot be written.
bool LeaveScreen();
// LeaveScreen and RestoreModes; false when either fails. Async-signal-safe, like both: the
// handlers call it.
bool GiveBack();

// Whether a stop is caught: the handlers are in place and SIGTSTP was not ignored when they
// were installed.
bool StopCaught();

// While the screen is being written, a stop waits until the writing is done, so that the
// terminal never gets half an escape sequence before it is given back.
void BeginDrawing();
void EndDrawing();

// What the handlers have reported since the last call, cleared as it is taken.
struct WakeUps {
  bool resized = false;
  bool continued = false;
};
// Whether a handler has reported anything not taken yet: one load, for the key reader's
// fast path.
bool WakeUpsPending();
WakeUps TakeWakeUps();

}  // namespace sq::rescue
