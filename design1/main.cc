// The entry of design1.
#include "common/arguments.h"
#include "common/progctl.h"
#include "design1/circuits.h"
#include "driver/driver.h"
#include "platform/posix_devices.h"

int main(int argc, char** argv) {
  suite::handleArguments(argc, argv,
                         {"design1", "Designs op-amp circuits for the filter in TFILE."});
  platform::PosixDevices posix("design1");
  suite::startUp(posix.devices());
  suite::runDriver({"qr", 20000, suite::design1Circuits()});
}
