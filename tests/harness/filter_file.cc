// The text of a filter file TFILE for a test, from named parts.
#include "tests/harness/filter_file.h"

std::vector<std::string> tailWithGain(const std::string& overallGain) {
  std::vector<std::string> tail(10, "0");
  tail[8] = overallGain;
  return tail;
}

std::string filterFileText(const FilterFile& filter) {
  std::vector<std::string> items = {filter.printerFlag,
                                    filter.domainCode,
                                    filter.responseType,
                                    filter.approxCode,
                                    std::to_string(filter.poles.size() / 2),
                                    std::to_string(filter.zeros.size() / 2)};
  items.insert(items.end(), filter.zeros.begin(), filter.zeros.end());
  items.insert(items.end(), filter.poles.begin(), filter.poles.end());
  items.push_back(filter.sweepScale);
  items.push_back(filter.freqScale);
  items.insert(items.end(), filter.tail.begin(), filter.tail.end());
  return tfileLines(items);
}

std::string tfileLines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\r\n";
  return text;
}
