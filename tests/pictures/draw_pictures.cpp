// Draws the screens a user meets as SVG pictures, from the program's own run on scripted keys:
// the notice, the main menu, the first entry page and the ratings screen of a typical race.
//
//   sq_draw_pictures FOLDER     writes FOLDER/notice.svg, main_menu.svg, entry_form.svg and
//                               ratings.svg; exit status 1 when a screen was not met
//
// scripts/make_pictures.sh runs it for docs/; tests/pictures/check_pictures.sh compares what it
// draws now with what is there.
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "flow/program.h"
#include "tests/pictures/screen_svg.h"
#include "tests/support/screen_text.h"
#include "tests/support/scripted_console.h"

namespace sq::pictures {
namespace {

// The README's horse and three more, typed after choice 4 of the main menu; no hard copy and
// no other race.
constexpr std::string_view kRaceKeys =
    " 4\n"
    "1 Night Pacer\n3\n5\n2024\nU\n2\n3\n1\n20\n3\n2\n"
    "2 Blue Chip\n1\n4\n2021\nS\n3\n2\n2\n15\n4\n2\n"
    "5 Quill Dancer\n6\n2\n2030\nD\n0\n4\n0\n22\n6\n2\n"
    "7 Stride Home\n7\n7\n2013\nS\n5\n3\n3\n18\n2\n2\n"
    "XXX\n NN";

// What the screen showed while a key was awaited.
struct Seen {
  ScreenModel model;
  CursorMark mark;
};

// Keeps what was drawn last, as a terminal would show it.
class LastShown : public Display {
 public:
  void Show(const ScreenModel& model, CursorMark mark) override { now = {model, mark}; }
  void Bell(const ScreenModel& /*model*/) override {}

  Seen now;
};

// The scripted keys; each key taken notes the screen it was typed at.
class NotedKeys : public KeySource {
 public:
  NotedKeys(std::string_view bytes, const LastShown& display)
      : script_(std::string(bytes)), display_(display) {}

  std::optional<KeyEvent> Take(bool wait) override {
    seen.push_back(display_.now);
    return script_.Take(wait);
  }
  void AwaitInput() override {}
  void Sleep(std::chrono::milliseconds /*time*/) override {}
  void DiscardQueued() override { script_.DiscardQueued(); }
  bool Interactive() const override { return false; }

  std::vector<Seen> seen;

 private:
  testing::ScriptedKeys script_;
  const LastShown& display_;
};

struct Picture {
  const char* file;
  const char* title;
  std::function<bool(const std::string& screen, const ScreenModel& model)> shows;
};

bool Has(const std::string& screen, int row, std::string_view text) {
  return testing::Row(screen, row).find(text) != std::string::npos;
}

// Each picture is the first screen of the run that answers its test.
const Picture kPictures[] = {
    {"notice.svg", "STRIDEQUILLARY: the notice screen",
     [](const std::string&, const ScreenModel& model) { return model.Wide(); }},
    {"main_menu.svg", "STRIDEQUILLARY: the main menu",
     [](const std::string& screen, const ScreenModel&) { return Has(screen, 3, "<MAIN MENU>"); }},
    {"entry_form.svg", "STRIDEQUILLARY: the first entry page, at the stretch gain",
     [](const std::string& screen, const ScreenModel&) {
       return Has(screen, 17, "Stretch gain last race >?");
     }},
    {"ratings.svg", "STRIDEQUILLARY: the ratings screen of a race of four horses",
     [](const std::string& screen, const ScreenModel&) {
       return Has(screen, 25, "HARDCOPY (Y/N)");
     }},
};

int DrawPictures(const std::string& folder) {
  LastShown display;
  NotedKeys keys(kRaceKeys, display);
  testing::MemoryPrinter paper;
  LinePrinter printer(paper.Opener());
  Console console(display, keys, printer);
  if (const int status = RunToEnd(console, RunScreens); status != 0) {
    std::fprintf(stderr, "sq_draw_pictures: the race ended with status %d\n", status);
    return 1;
  }
  for (const Picture& picture : kPictures) {
    const Seen* found = nullptr;
    for (const Seen& seen : keys.seen) {
      if (picture.shows(ScreenText(seen.model), seen.model)) {
        found = &seen;
        break;
      }
    }
    if (found == nullptr) {
      std::fprintf(stderr, "sq_draw_pictures: the race never showed %s\n", picture.file);
      return 1;
    }
    const std::string path = folder + "/" + picture.file;
    std::ofstream out(path, std::ios::binary);
    out << ScreenSvg(found->model, found->mark, picture.title);
    if (!out.flush()) {
      std::fprintf(stderr, "sq_draw_pictures: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace sq::pictures

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sq_draw_pictures FOLDER\n");
    return 2;
  }
  return sq::pictures::DrawPictures(argv[1]);
}
