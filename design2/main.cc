// The entry of design2.
#include "common/progctl.h"
#include "driver/driver.h"
#include "design2/circuits.h"

int main() {
  startUp();
  runDriver({"QR", 15000, design2Circuits()});
}
