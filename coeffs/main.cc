// The entry of coeffs.
#include "coeffs/coeffs.h"
#include "common/arguments.h"
#include "common/progctl.h"
#include "platform/posix_devices.h"

int main(int argc, char** argv) {
  suite::handleArguments(argc, argv,
                         {"coeffs", "Lists the numerator and denominator coefficients of the "
                                    "filter in TFILE."});
  platform::PosixDevices posix("coeffs");
  suite::startUp(posix.devices());
  suite::runCoeffs();
}
