// Support for the unit tests of code that writes through the console: the devices replaced by
// stand-ins, the screen and printer kept as text, keys typed from a script, fatal errors thrown.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "common/console.h"
#include "common/testing.h"
#include "platform/fakes.h"

namespace suite {

// The console on stand-in devices for each test: screenOut.text holds what the screen got (a
// line end as "\n", a clear as "<CLS>"), printerOut.text() the printed lines.
class ChannelsAsText : public ::testing::Test {
 protected:
  void SetUp() override { useDevices(fakes.devices()); }

  // Keys for the prompts that follow, as from a pipe: then the end of input.
  void typeKeys(std::string_view bytes) { fakes.keyPort.type(bytes); }

  platform::FakeDevices fakes;
  platform::FakeScreen& screenOut = fakes.screen;
  platform::FakePrinter& printerOut = fakes.printer;
};

}  // namespace suite
