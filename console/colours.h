#pragma once

namespace sq {

// The background colours of the narrow screens, as SetColor takes them. Text is always white,
// under palette 1, which every screen that sets a palette selects.
inline constexpr int kBlue = 1;     // main menu, guidance pages, entry form, advisory page
inline constexpr int kRed = 4;      // title screen; ratings screen and the printing questions
inline constexpr int kMagenta = 5;  // pacers screen
inline constexpr int kWhiteText = 1;

}  // namespace sq
