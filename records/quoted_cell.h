#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sq {

// How many characters of a cell a message shows.
inline constexpr std::size_t kQuotedLength = 40;

// A cell from outside as a message shows it, in double quotes: every control code, and every
// byte that is no part of a UTF-8 character, written as \x1b, a backslash as \\, and the cell
// cut after 40 characters with "..." after it. The message so holds no code that could act on a
// terminal, and none that would end it early (a NUL).
std::string QuotedCell(std::string_view cell);
// A text from outside that a message shows whole and without quotes (a file's name), each
// character escaped as QuotedCell escapes it: "y\x1b[2J.csv".
std::string EscapedText(std::string_view text);

// Whether the text holds a control code: C0, DEL, or a C1 control in its UTF-8 form.
bool HoldsControlCode(std::string_view text);
// Why a cell that holds one is refused.
inline constexpr const char* kAControlCode = "a control code";

// Why a cell that is not UTF-8 is refused, with the way a spreadsheet saves it so.
inline constexpr const char* kNotUtf8Text = "not UTF-8 text (save the file as \"CSV UTF-8\")";

}  // namespace sq
