// The entry of design1.
#include "common/arguments.h"
#include "common/progctl.h"
#include "platform/posix_devices.h"
#include "driver/driver.h"
#include "design1/circuits.h"

int main(int argc, char** argv) {
  handleArguments(argc, argv, {"design1", "Designs op-amp circuits for the filter in TFILE."});
  platform::PosixDevices posix;
  startUp(posix.devices());
  runDriver({"qr", 20000, design1Circuits()});
}
