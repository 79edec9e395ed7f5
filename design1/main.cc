// The entry of design1.
#include "common/progctl.h"
#include "driver/driver.h"
#include "design1/circuits.h"

int main() {
  startUp();
  runDriver({"qr", 20000, design1Circuits()});
}
