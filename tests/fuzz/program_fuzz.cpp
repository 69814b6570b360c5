// Runs the whole program in scripted use on arbitrary key bytes, the transcript captured in a
// temporary file: every run must end (the input is finite and every wait reads a key) with
// exit status 0, or 1 after a fatal report (input past its end, the break key), and no control
// byte other than the line feed and the form feed may reach the transcript.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/console.h"
#include "flow/program.h"
#include "script/script_keys.h"
#include "script/transcript.h"

namespace {

// Reports go nowhere: the fuzzer reads the screens.
class NoPaper final : public sq::PrinterSink {
 public:
  void PutLines(const sq::LaidLines&) override {}
  void Finish() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  char path[] = "/tmp/sq-fuzz-transcript-XXXXXX";
  const int out = ::mkstemp(path);
  if (out < 0) return 0;
  ::unlink(path);
  {
    sq::TranscriptDisplay transcript(out);
    sq::ScriptKeySource keys(std::string(reinterpret_cast<const char*>(data), size));
    sq::LinePrinter printer(
        [](const std::string&, sq::PrinterWait&) { return std::make_unique<NoPaper>(); });
    sq::Console console(transcript, keys, printer);
    const int status = sq::RunToEnd(console, sq::RunScreens);
    if (status != sq::kExitNormal && status != sq::kExitFailed) std::abort();
  }
  ::lseek(out, 0, SEEK_SET);
  char buffer[65536];
  ssize_t got;
  while ((got = ::read(out, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      const auto byte = static_cast<unsigned char>(buffer[i]);
      if (byte < 32 && byte != '\n' && byte != '\f') std::abort();
    }
  }
  ::close(out);
  return 0;
}
