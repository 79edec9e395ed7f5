// What the terminal tests of design1 type and look for: the keys as a terminal sends them, the
// screen clear, the pause prompt, the next program's stand-in, and a filter of two sections.
#pragma once

#include <string>

#include "tests/harness/filter_file.h"

// Keys as a terminal sends them.
inline const std::string kLeft = "\x1b[D";
inline const std::string kRight = "\x1b[C";
inline const std::string kEnd = "\x1b[F";
inline const std::string kCtrlEnd = "\x1b[1;5F";
inline const std::string kDel = "\x1b[3~";
inline const std::string kIns = "\x1b[2~";
inline const std::string kHome = "\x1b[H";
inline const std::string kBackspace = "\x7f";
inline const std::string kEsc = "\x1b";
inline const std::string kCtrlC = "\x03";

inline const std::string kClear = "\x1b[H\x1b[2J";
inline const std::string kPrompt = "PRESS <RET> TO CONTINUE ? ";
inline const std::string kStandIn = "QR would start here";

// Third-order Butterworth low-pass at 1 kHz, its real pole first: two sections, two pauses.
inline const FilterFile kButterworth3Filter = {
    .poles = {"-1", "0", "-.5", ".8660254", "-.5", "-.8660254"},
    .sweepScale = "1",
    .freqScale = "6283.185"};
inline const std::string kButterworth3 = filterFileText(kButterworth3Filter);
