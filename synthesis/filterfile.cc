// The filter file writer.
#include "synthesis/filterfile.h"

#include "common/numtext.h"

namespace synthesis {

int responseCode(Response response) {
  switch (response) {
    case Response::LowPass:
      return 0;
    case Response::BandPass:
      return 1;
    case Response::BandReject:
      return 2;
    case Response::HighPass:
      return 3;
  }
  return 0;
}

int approximationCode(Approximation approximation) {
  switch (approximation) {
    case Approximation::Butterworth:
    case Approximation::Bessel:
      return 0;
    case Approximation::Chebyshev:
      return 1;
    case Approximation::Elliptic:
      return 2;
    case Approximation::InverseChebyshev:
      return 3;
  }
  return 0;
}

std::vector<double> filterFileItems(const Filter& filter, bool printer) {
  std::vector<double> items = {printer ? 1.0 : 0.0,
                               0,
                               static_cast<double>(responseCode(filter.response)),
                               static_cast<double>(approximationCode(filter.approximation)),
                               static_cast<double>(filter.poleCount()),
                               static_cast<double>(filter.zeroCount())};
  for (const Section& section : filter.sections) {
    if (!section.zero) continue;
    items.insert(items.end(), {0, *section.zero, 0, -*section.zero});
  }
  for (int i = 0; i < filter.originZeros; ++i) items.insert(items.end(), {0, 0});
  for (const Section& section : filter.sections) {
    for (int i = 0; i < (section.firstOrder ? 1 : 2); ++i) {
      items.insert(items.end(), {section.poles[i].real(), section.poles[i].imag()});
    }
  }
  items.insert(items.end(), {filter.sweepScale, filter.freqScale});
  items.insert(items.end(), 8, 0.0);
  items.insert(items.end(), {filter.gain, 0});
  return items;
}

std::string filterFileText(const Filter& filter, bool printer) {
  std::string text;
  for (double item : filterFileItems(filter, printer)) {
    text += suite::formatNumber(item, suite::NumberKind::Double) + " \r\n";
  }
  return text + '\x1a';
}

}  // namespace synthesis
