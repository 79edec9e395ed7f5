// The text of a filter file TFILE for a test, from named parts.
#pragma once

#include <string>
#include <vector>

// The items as they are to stand in the file. The counts come from the lists.
struct FilterFile {
  std::string printerFlag = "0";
  std::string domainCode = "0";
  std::string responseType = "0";
  std::string approxCode = "0";
  std::vector<std::string> zeros{};  // real and imaginary parts, entry by entry
  std::vector<std::string> poles{};
  std::string sweepScale = "0";
  std::string freqScale = "1";
  // The ten further numbers that coeffs reads, the ninth the overall gain; none when empty.
  std::vector<std::string> tail{};
};

// The ten further numbers with this overall gain and the others 0.
std::vector<std::string> tailWithGain(const std::string& overallGain);

// One item a line, each line ended by carriage return and line feed.
std::string filterFileText(const FilterFile& filter);

// The items as they are, one a line, each line ended by carriage return and line feed.
std::string tfileLines(const std::vector<std::string>& items);
