#pragma once

#include <termios.h>

#include <string_view>

// What gives the terminal back when the process ends in a way the program does not see
// coming: a signal that ends it, or a crash. Everything the handlers need is prepared here
// beforehand, so that they only write, set modes and re-raise. One terminal at a time.
namespace sq::rescue {

// Forgets the terminal of an earlier run: no modes, no output, nothing changed.
void Reset();

// Remembers the modes of fd, when it is a terminal not yet remembered, to put back at the end.
void SaveModes(int fd);
// The modes remembered for fd, or nullptr.
const termios* SavedModes(int fd);
// Puts every remembered terminal back in its remembered modes.
void RestoreModes();

// What a handler writes to the screen's terminal before the process ends: the text that
// leaves the full-screen mode, the normal cursor and the terminal's own cursor shape. The
// last two only once they are marked changed.
void SetOutput(int fd, std::string_view leave, std::string_view cursor, std::string_view shape);
void MarkCursorChanged();
void MarkShapeChanged();

// Keeps the actions of every signal the terminal changes, to put back at the end.
void SaveActions();
void RestoreActions();

// Installs the handlers: the ending signals (those the caller ignores stay ignored) and the
// crash signals give the terminal back, then take their course; with a screen, a resize
// writes one byte to wakeFd.
void InstallHandlers(int wakeFd, bool resize);

// The terminal is given back: the handlers have nothing left to do.
void Clear();

}  // namespace sq::rescue
