// The entry of qr.
#include <cstdio>
#include <string_view>
#include <variant>
#include <vector>

#include "common/arguments.h"
#include "common/console.h"
#include "common/progctl.h"
#include "platform/posix_devices.h"
#include "qr/options.h"
#include "qr/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto command = qr::readCommandLine(words);
  if (const auto* error = std::get_if<qr::OptionError>(&command)) {
    std::fprintf(stderr, "%s\n%s", error->message.c_str(), qr::usageText().c_str());
    return 2;
  }
  const qr::Command& c = std::get<qr::Command>(command);
  switch (c.request) {
    case qr::Request::Help: return std::fputs(qr::usageText().c_str(), stdout) < 0 ? 1 : 0;
    case qr::Request::Version:
      return std::fputs(suite::versionText({"qr", ""}).c_str(), stdout) < 0 ? 1 : 0;
    case qr::Request::Report: {
      platform::PosixDevices posix("qr", platform::BreakTaken::AtOnce);
      suite::useDevices(posix.devices());
      return qr::runReport(c.options);
    }
    case qr::Request::Interactive: {
      platform::PosixDevices posix("qr", platform::BreakTaken::AtOnce);
      suite::startUp(posix.devices());
      qr::runInteractive();
    }
  }
  return 2;
}
