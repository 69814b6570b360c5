#include "flow/program.h"

#include "console/line_input.h"

namespace sq {

void StartProgram(Console& console) {
  console.HideKeyLabels();
  console.SetScreenMode(2, 0);
  console.ClearScreen();
  console.MoveCursor(25, 34);
  console.PutText("<press a key>");
  console.WaitKey();
  console.SetTextWidth(40);
  console.ClearScreen();
  console.SetColor(1, 1);
  console.MoveCursor(22, 18);
  AskNumber(console, "");
}

}  // namespace sq
