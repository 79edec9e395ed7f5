// The files choose writes, and what it says about a design.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "synthesis/design.h"

namespace suite {

// The requirement file beside the filter file `name`: `name` + ".REQ", or none when `name` is
// a device, which has no folder to put it in.
std::optional<std::string> requirementFileName(platform::FileSystem& files,
                                               const std::string& name);

// The first failure of writing the design's files, and the file it came at.
struct DesignFilesAnswer {
  platform::FileError error = platform::FileError::None;
  std::string failed;
};

// Writes the filter file `name` and its requirement file together, each safely (a temporary
// file put in place when complete), the two put in place only once both are complete and
// with the ending signals held between the two: a failure before that leaves both as they
// were.
DesignFilesAnswer writeDesignFiles(platform::FileSystem& files, const synthesis::Design& design,
                                   bool printer, const std::string& name);

// f0 in Hz and Q of a section, in the number text of the screen.
struct SectionLine {
  double frequency;  // Hz
  double quality;    // 0 for a first-order section
};
std::vector<SectionLine> sectionLines(const synthesis::Filter& filter);

// The attenuation in dB of the design at each of the requirement's edges, passband ones first.
struct EdgeAttenuation {
  double frequency;  // Hz
  double attenuation;
  bool passband;
};
std::vector<EdgeAttenuation> edgeAttenuations(const synthesis::Design& design);

}  // namespace suite
