// The interactive figures: one run of the program on a pseudo-terminal through one race, the
// bytes it writes for each new screen and each typed character, and the CPU it uses while it
// waits for a key.
#include <sys/wait.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/probe_report.h"
#include "bench/pty_session.h"

namespace sqbench {

namespace {

// Group compares these names with those in the done set when the walk fails, so each must be
// spelled as it is where the figure is printed. A difference would report a printed figure as
// unavailable too.
const std::vector<std::string> kFigures = {"output_bytes_new_screen_menu",
                                           "idle_cpu_main_menu",
                                           "output_bytes_new_screen_guidance",
                                           "idle_cpu_continue_prompt",
                                           "output_bytes_new_screen_entry",
                                           "output_bytes_typed_char_max",
                                           "output_bytes_typed_char_mean",
                                           "output_bytes_refused_answer",
                                           "output_bytes_new_screen_ratings",
                                           "idle_cpu_hardcopy",
                                           "idle_cpu_alignment"};

// The walk through the race, a step for each screen measured.
class TerminalWalk {
 public:
  TerminalWalk(const Setup& setup, std::set<std::string>& done)
      : session_(setup.program, setup.terminalEnvironment), done_(done) {
    // The program is already running, but its output is first read in ToMainMenu, so the log
    // starts with its first byte. Without --log the descriptor is -1, which turns logging off.
    session_.LogTo(logFd);
  }

  void ToMainMenu();
  void GuidancePage();
  void TypedCharacters();
  void RefusedPost();
  void RestOfTheHorse();
  void Ratings();
  void Ending();

 private:
  // Printing and marking go together: a later failure in the walk then leaves this figure alone
  // and reports just those still to come.
  void Measured(const std::string& name, const std::string& value, const std::string& unit) {
    Figure(name, value, unit);
    done_.insert(name);
  }
  void Settle() { session_.ReadUntilQuiet(kQuiet, Milliseconds(5000)); }
  // Bytes the keys make the program write, until it has been quiet for a while.
  std::size_t BytesFor(std::string_view keys) {
    // The count grows as output is read, not as the program writes it. The screen must therefore
    // be quiet before the keys are typed, or late output of the step before would be charged to
    // them.
    const std::size_t before = session_.BytesWritten();
    session_.Type(keys);
    Settle();
    return session_.BytesWritten() - before;
  }
  void Answer(std::string_view keys, std::string_view next) {
    session_.Type(keys);
    session_.Expect(next, kScreenLimit);
    Settle();
  }
  // The bytes of the screen the keys lead to.
  void NewScreen(const std::string& name, std::string_view keys, std::string_view next) {
    // The figure takes in everything from the first key to the quiet after the new screen. With
    // empty keys nothing is typed, and it covers what the program draws by itself.
    const std::size_t before = session_.BytesWritten();
    Answer(keys, next);
    Measured(name, std::to_string(session_.BytesWritten() - before), "bytes");
  }
  void Idle(const std::string& name);

  static constexpr Milliseconds kQuiet{250};
  static constexpr Milliseconds kScreenLimit{8000};
  PtySession session_;
  std::set<std::string>& done_;
  std::vector<std::size_t> typed_;
};

// CPU used while waiting 5 s for a key, after 2 s for any pause to pass.
void TerminalWalk::Idle(const std::string& name) {
  session_.ReadFor(Milliseconds(2000));
  // Both counters are read after the settling time and again after the wait, so start-up and
  // drawing do not enter the difference.
  const long before = CpuTicks(session_.Pid());
  const long long runBefore = RunNanoseconds(session_.Pid());
  const std::size_t bytes = session_.ReadFor(Milliseconds(5000));
  const long ticks = CpuTicks(session_.Pid()) - before;
  const long long run = RunNanoseconds(session_.Pid()) - runBefore;
  Note(name + ": " + std::to_string(ticks) + " ticks, " +
       (runBefore < 0 ? std::string("no schedstat") : Fixed(run / 1000.0, 0) + " us on a CPU") +
       ", " + std::to_string(bytes) + " bytes written while idle");
  // The figure moves in whole ticks: at 100 ticks a second, 3 ticks print as 30 ms and anything
  // under one tick may print as 0. The note's scheduler time is finer.
  Measured(name, Fixed(static_cast<double>(ticks) * MillisecondsPerTick(), 0), "ms");
}

void TerminalWalk::ToMainMenu() {
  session_.Expect("<press a key>", Milliseconds(5000), PtySession::kRows - 1);
  Settle();
  session_.Type(" ");
  session_.Expect("THE MARSHAL CALLS FOR THE PACERS!", kScreenLimit);
  Settle();
  // The whole screen changes colour and text: the pacers screen gives way to the menu.
  NewScreen("output_bytes_new_screen_menu", "", "<MAIN MENU>");
  Idle("idle_cpu_main_menu");
}

void TerminalWalk::GuidancePage() {
  // The digit is typed without Return, so its echo is measured apart from the screen that Return
  // brings.
  typed_.push_back(BytesFor("1"));
  NewScreen("output_bytes_new_screen_guidance", "\r", "<PRESS ANY KEY TO CONTINUE>");
  Idle("idle_cpu_continue_prompt");
  // TypedCharacters starts from the main menu, so the walk has to go back there.
  Answer(" ", "<MAIN MENU>");
}

void TerminalWalk::TypedCharacters() {
  typed_.push_back(BytesFor("4"));
  NewScreen("output_bytes_new_screen_entry", "\r", "No.& Name >");
  // One sample per letter, each after the output has gone quiet. With the two menu digits and the
  // two digits of the post, the mean is taken over 15 samples.
  for (const char c : std::string_view("Night Pacer")) typed_.push_back(BytesFor({&c, 1}));
  Answer("\r", "Post Pos. this race >");
  typed_.push_back(BytesFor("1"));
  // The post question now holds 11, still without Return. RefusedPost sends the Return, so it must
  // be the next step.
  typed_.push_back(BytesFor("1"));
  std::string samples;
  for (const auto n : typed_) samples += std::to_string(n) + " ";
  Note("bytes per typed character: " + samples);
  Measured("output_bytes_typed_char_max",
           std::to_string(*std::max_element(typed_.begin(), typed_.end())), "bytes");
  const auto sum = std::accumulate(typed_.begin(), typed_.end(), std::size_t{0});
  Measured("output_bytes_typed_char_mean",
           Fixed(static_cast<double>(sum) / static_cast<double>(typed_.size()), 1), "bytes");
}

// Post 11 is refused: a beep, the answer blanked, the question asked again in its place.
void TerminalWalk::RefusedPost() {
  const unsigned long bells = session_.Screen().Bells();
  const std::size_t refused = BytesFor("\r");
  // Rows count from 0 here, so 6 is the row the note calls 7.
  const std::string postRow = session_.Screen().RowText(6);
  Note("after the refused post: row 7 \"" + postRow + "\", " +
       std::to_string(session_.Screen().Bells() - bells) + " bell(s)");
  // Both signs are needed: the question must stand in its row again, and the refused 11 must be
  // gone from it. Otherwise the byte count would describe some other reaction.
  if (postRow.find("Post Pos. this race >") == std::string::npos ||
      postRow.find("11") != std::string::npos) {
    throw ProbeError("the refused post was not blanked and asked again; the screen:\n" +
                     session_.Screen().Dump());
  }
  Measured("output_bytes_refused_answer", std::to_string(refused), "bytes");
}

void TerminalWalk::RestOfTheHorse() {
  // This answers the post question that was asked again after the refusal.
  Answer("3\r", "Post Pos. last race >");
  Answer("5\r", "This entries final time >");
  Answer("2024\r", "Class>");
  Answer("U\r", "Stretch gain last race >");
  Answer("2\r", "Driver Win Percentage:");
  session_.Expect("Your choice >", kScreenLimit);
  Answer("3\r", "# Parked out signs >");
  Answer("1\r", "# of races this year (horse) >");
  Answer("20\r", "# of wins >");
  Answer("3\r", "Track Variant:");
  // The driver question ends in the same words and may still be on the screen, so the row is given
  // to wait for this question's own prompt.
  session_.Expect("Your choice >", kScreenLimit, 19);
  Answer("2\r", "No.& Name >");
  // XXX in place of a name ends the entries, so the race is run with a single horse.
  Answer("XXX\r", "<PRESS ANY KEY FOR RATINGS>");
}

void TerminalWalk::Ratings() {
  NewScreen("output_bytes_new_screen_ratings", " ", "HARDCOPY (Y/N)");
  // A missing rating is only noted; the byte and CPU figures of this screen are still taken.
  if (!session_.Screen().Contains("605")) Note("the ratings table does not show the rating 605");
  Note("the ratings screen as drawn:\n" + session_.Screen().Dump());
  Idle("idle_cpu_hardcopy");
  Answer("Y", "Align paper and press Return");
  Idle("idle_cpu_alignment");
}

void TerminalWalk::Ending() {
  Answer("A", "ANOTHER RACE (Y/N)");
  session_.Type("N");
  if (!session_.WaitForExit(Milliseconds(5000)))
    throw ProbeError("the program did not end after N");
  // The status is present here: WaitForExit returns true only after Running has stored it.
  const int status = *session_.WaitStatus();
  if (!WIFEXITED(status))
    throw ProbeError("the program was ended by signal " + std::to_string(WTERMSIG(status)));
  if (WEXITSTATUS(status) != 0) {
    throw ProbeError("the program ended with status " + std::to_string(WEXITSTATUS(status)));
  }
}

}  // namespace

void MeasureTerminal(const Setup& setup) {
  // The walk is built inside the body, so a failure to start the program also marks the figures as
  // missing. Each step begins on the screen the one before left, so the order is fixed.
  Group(kFigures, [&](std::set<std::string>& done) {
    TerminalWalk walk(setup, done);
    walk.ToMainMenu();
    walk.GuidancePage();
    walk.TypedCharacters();
    walk.RefusedPost();
    walk.RestOfTheHorse();
    walk.Ratings();
    walk.Ending();
  });
}

}  // namespace sqbench
