// The filter file and the requirement file on disk; the figures shown of a design.
#include "choose/output.h"

#include <numbers>

#include "synthesis/filterfile.h"

namespace suite {

std::optional<std::string> requirementFileName(platform::FileSystem& files,
                                               const std::string& name) {
  if (files.isCharacterDevice(name)) return std::nullopt;
  return name + ".REQ";
}

DesignFilesAnswer writeDesignFiles(platform::FileSystem& files, const synthesis::Design& design,
                                   bool printer, const std::string& name) {
  std::vector<platform::ResultsFileText> texts = {
      {name, synthesis::filterFileText(design.filter, printer)}};
  if (const auto requirementName = requirementFileName(files, name)) {
    texts.push_back({*requirementName, synthesis::requirementText(design.achieved)});
  }
  std::vector<std::string> names;
  for (const platform::ResultsFileText& text : texts) names.push_back(text.name);
  const platform::ResultsFilesAnswer answer = files.writeResultsFiles(std::move(texts));
  if (answer.error == platform::FileError::None) return {};
  return {answer.error, names[answer.failed]};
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
