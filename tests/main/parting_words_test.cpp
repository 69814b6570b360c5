#include "main/parting_words.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "run/signals.h"
#include "tests/run/child_ending.h"

namespace sq::parting {
namespace {

using child::EndedBy;
using child::Ending;
using child::InChild;

// The words as the session arms the signals for them: the run's handler delivers them.
void ArmForTheWords() {
  signals::SetLastWords([] { return Deliver(); });
  signals::Arm();
}

TEST(PartingWords, ASignalWritesTheLatestWordsAndStillEndsTheProcess) {
  const Ending ending = InChild([] {
    Set("the first words\n");
    ArmForTheWords();
    Set("rows not written\n1,2026-05-01T19:30:12,Night Pacer\r\n");
    ::raise(SIGTERM);
  });
  EXPECT_EQ(ending.standardError, "rows not written\n1,2026-05-01T19:30:12,Night Pacer\r\n");
  EXPECT_TRUE(EndedBy(ending, SIGTERM)) << ending.status;
}

// Standard error that takes nothing more (its reader gone), or that was closed at start: the
// words go to the first rescue place that takes them, a file made new with mode 0600 after its
// folders; a file there already, a link, or a folder that cannot be made passes the place over.
TEST(PartingWords, WordsThatStandardErrorCannotTakeGoToAFileOfTheirOwn) {
  char pattern[] = "/tmp/sq-parting.XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  const std::string taken = folder + "/taken.csv";
  std::ofstream(taken) << "kept";
  ASSERT_EQ(::symlink(taken.c_str(), (folder + "/link.csv").c_str()), 0);
  std::ofstream(folder + "/plain") << "a file";
  const std::vector<RescuePlace> places = {
      {{folder + "/plain", folder + "/plain/state"}, folder + "/plain/state/rows.csv"},
      {{}, taken},
      {{}, folder + "/link.csv"},
      {{folder + "/state", folder + "/state/stridequillary"},
       folder + "/state/stridequillary/rows.csv"},
      {{}, folder + "/last.csv"},
  };
  struct Case {
    bool closedAtStart;
    bool signalled;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    const Ending ending = InChild([&places, c] {
      int gone[2];
      if (c.closedAtStart || ::pipe(gone) != 0 || ::dup2(gone[1], STDERR_FILENO) < 0) {
        if (!c.closedAtStart) ::_exit(3);
      } else {
        ::close(gone[0]);
      }
      SetRescue(places, c.closedAtStart);
      ArmForTheWords();
      Set("stridequillary: 1 horse not written\nrace\r\n1\r\n");
      if (c.signalled) ::raise(SIGTERM);
      const char* file = nullptr;
      ::_exit(Deliver(&file) && file != nullptr ? 0 : 4);
    });
    const std::string rows = folder + "/state/stridequillary/rows.csv";
    std::ifstream read(rows);
    const std::string got((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "stridequillary: 1 horse not written\nrace\r\n1\r\n");
    struct stat info {};
    EXPECT_EQ(::stat(rows.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    if (c.signalled) {
      EXPECT_TRUE(EndedBy(ending, SIGTERM)) << ending.status;
    } else {
      EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0) << ending.status;
    }
    std::ifstream kept(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    EXPECT_FALSE(std::filesystem::exists(folder + "/last.csv"));
    std::filesystem::remove(rows);
  }
  // Standard error that takes them: no file.
  const Ending told = InChild([&places] {
    SetRescue(places, false);
    Set("the words\n");
    ::_exit(Deliver() ? 0 : 4);
  });
  EXPECT_EQ(told.standardError, "the words\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/state/stridequillary/rows.csv"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sq::parting
