#include <gtest/gtest.h>

#include <string>

#include "flow/guidance.h"
#include "tests/support/scripted_console.h"

namespace sq {
namespace {

using testing::FixtureScreen;
using testing::ScriptedConsole;

TEST(FlowNoticeScreen, TakesTheWideScreenFromAnyScreenAndWaitsForOneKey) {
  // Whatever was shown before, in whatever colours, the notice stands alone on the wide screen,
  // white on black, as its fixture has it; it takes one key and leaves the next queued.
  ScriptedConsole sc("kx");
  sc.Run([](Console& c) {
    c.SetColor(4, 1);
    c.MoveCursor(3, 1);
    c.PutText("left over");
    ShowNoticeScreen(c);
  });
  ASSERT_EQ(sc.display.shots.size(), 1u);
  EXPECT_EQ(sc.display.shots[0].screen, FixtureScreen("flow/fixtures/notice.txt"));
  EXPECT_EQ(sc.display.shots[0].width, 80);
  EXPECT_EQ(sc.display.shots[0].background, 0);
  EXPECT_EQ(sc.keySource.Take(false), KeyEvent::Char('x'));
}

}  // namespace
}  // namespace sq
