/*
 * Decides where reports go and turns that decision into an opener. Resolve reads the environment
 * and supplies a file check, Choose ranks the candidates from what it is handed, and Resolve then
 * sets the waiting time. OpenerFor keeps its own copy of the setting, so a later change to the
 * environment does not move reports already configured.
 */
#include "printer/printer_setting.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "printer/device_printer.h"
#include "printer/queue_printer.h"

namespace sq {

namespace {

constexpr const char* kPrinterVariable = "STRIDEQUILLARY_PRINTER";
constexpr const char* kWaitVariable = "STRIDEQUILLARY_PRINTER_WAIT";
// The machine's printer devices, in the order they are looked for.
constexpr const char* kDevices[] = {"/dev/usb/lp0", "/dev/lp0"};
constexpr double kLongestWaitSeconds = 3600;

// The waiting time in seconds from its variable; the default unless it reads as a number from 0
// to an hour.
std::chrono::milliseconds WaitLimit(std::chrono::milliseconds fallback) {
  const char* text = std::getenv(kWaitVariable);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  errno = 0;
  const double seconds = std::strtod(text, &end);
  // "abc" leaves end at its start and "2s" leaves it at the s, so both fall back; "nan" reads
  // completely and passes both range comparisons, hence the finite check.
  if (errno != 0 || *end != '\0' || !std::isfinite(seconds) || seconds < 0 ||
      seconds > kLongestWaitSeconds) {
    return fallback;
  }
  // "0.25" becomes 250 ms; the range check above keeps the product within 3600000.
  return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

}  // namespace

PrinterSetting PrinterSetting::Choose(const std::optional<std::string>& option,
                                      const char* environment,
                                      const std::function<bool(const std::string&)>& exists) {
  PrinterSetting setting;
  std::string given;
  // An empty option counts as not given, and an empty environment value likewise falls through to
  // the devices.
  if (option && !option->empty()) {
    given = *option;
  } else if (environment != nullptr) {
    given = environment;
  }
  if (!given.empty()) {
    setting.path = given;
    // "./out" is a file path, while plain "out" is a queue.
    setting.named = given.find('/') != std::string::npos;
    setting.queue = !setting.named;
    return setting;
  }
  for (const char* device : kDevices) {
    if (exists(device)) {
      setting.path = device;
      return setting;
    }
  }
  // The path stays empty, which asks for the default queue.
  setting.queue = true;
  return setting;
}

PrinterSetting PrinterSetting::Resolve(std::optional<std::string> option) {
  PrinterSetting setting =
      Choose(option, std::getenv(kPrinterVariable), [](const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
      });
  setting.busyLimit = WaitLimit(setting.busyLimit);
  return setting;
}

PrinterOpener OpenerFor(const PrinterSetting& setting) {
  return [setting](const std::string& title, PrinterWait& wait) {
    if (setting.queue) return OpenQueuePrinter(setting.path, title, setting.busyLimit, wait);
    return OpenDevicePrinter(setting.path, setting.named, setting.busyLimit, wait);
  };
}

}  // namespace sq
