// The two kinds of circuit output: schematic lines and value items.
#include "design1/drawing.h"

namespace suite {

void drawSchematic(Channel& channel, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) printItem(channel, line, Then::LineEnd);
}

void writeValueItems(Channel& channel, std::span<const ValueItem> items) {
  for (const ValueItem& item : items) {
    printItem(channel, item.label);
    printItem(channel, single(item.value / item.divisor), Then::LineEnd);
  }
}

}  // namespace suite
