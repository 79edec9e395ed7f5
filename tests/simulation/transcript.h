// Reading a design program's screen transcript: each section's printed transfer function and
// the component values printed with its circuit.
#pragma once

#include <string>
#include <vector>

#include "tests/simulation/circuits.h"

// The sections in the order printed. Throws std::runtime_error, quoting the text, when a
// section's function line cannot be read or its circuit is not recognised.
std::vector<PrintedSection> readSections(const std::string& transcript);
