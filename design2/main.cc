// The entry of design2.
#include "common/arguments.h"
#include "common/progctl.h"
#include "design2/circuits.h"
#include "driver/driver.h"
#include "platform/posix_devices.h"

int main(int argc, char** argv) {
  suite::handleArguments(argc, argv,
                         {"design2", "Designs state-variable biquads for the filter in TFILE."});
  platform::PosixDevices posix("design2");
  suite::startUp(posix.devices());
  suite::runDriver({"QR", 15000, suite::design2Circuits()});
}
