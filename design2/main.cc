// The entry of design2.
#include "common/arguments.h"
#include "common/progctl.h"
#include "platform/posix_devices.h"
#include "driver/driver.h"
#include "design2/circuits.h"

int main(int argc, char** argv) {
  handleArguments(argc, argv,
                  {"design2", "Designs state-variable biquads for the filter in TFILE."});
  platform::PosixDevices posix;
  startUp(posix.devices());
  runDriver({"QR", 15000, design2Circuits()});
}
