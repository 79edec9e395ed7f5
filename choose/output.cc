// The filter file and the requirement file on disk; the figures shown of a design.
#include "choose/output.h"

#include <numbers>

#include "synthesis/filterfile.h"

namespace suite {

namespace {

platform::FileError writeSafely(platform::FileSystem& files, const std::string& name,
                                const std::string& text) {
  platform::FileError error = files.openResultsFile(name);
  if (error == platform::FileError::None) error = files.writeResultsFile(text);
  if (error == platform::FileError::None) return files.closeResultsFile();
  files.discardUnfinishedFiles();
  return error;
}

}  // namespace

std::optional<std::string> requirementFileName(platform::FileSystem& files,
                                               const std::string& name) {
  if (files.isCharacterDevice(name)) return std::nullopt;
  return name + ".REQ";
}

platform::FileError writeDesignFiles(platform::FileSystem& files, const synthesis::Design& design,
                                     bool printer, const std::string& name) {
  const std::optional<std::string> requirementName = requirementFileName(files, name);
  const platform::FileError error =
      writeSafely(files, name, synthesis::filterFileText(design.filter, printer));
  if (error != platform::FileError::None || !requirementName) return error;
  return writeSafely(files, *requirementName, synthesis::requirementText(design.achieved));
}

std::vector<SectionLine> sectionLines(const synthesis::Filter& filter) {
  const double hertz = filter.freqScale / (2 * std::numbers::pi);
  std::vector<SectionLine> lines;
  for (const synthesis::Section& s : filter.sections) {
    lines.push_back({s.naturalFrequency() * hertz, s.quality()});
  }
  return lines;
}

std::vector<EdgeAttenuation> edgeAttenuations(const synthesis::Design& design) {
  const double hertz = design.filter.freqScale / (2 * std::numbers::pi);
  std::vector<EdgeAttenuation> edges;
  auto add = [&](const std::vector<double>& band, bool passband) {
    for (double f : band) {
      edges.push_back({f, synthesis::filterAttenuation(design.filter, f / hertz), passband});
    }
  };
  add(design.achieved.passband, true);
  add(design.achieved.stopband, false);
  return edges;
}

}  // namespace suite
