#pragma once

// The curses functions for the terminal back end. Functions only: the curses macros (clear,
// erase, move, ...) would collide with C++ names. The terminfo capability macros of <term.h>
// are kept to console/terminfo.cpp.
#define NCURSES_NOMACROS 1
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
