// Reading a design program's screen transcript into printed sections.
#include "tests/simulation/transcript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view headerTitle = "THE  QUADRATIC FUNCTION IS ";

// A cursor over the function line, which may run over several screen lines: items that do
// not fit start a new line, so blanks and line ends may stand between any two items.
class FunctionLine {
 public:
  FunctionLine(const std::string& text, size_t at) : text_(text), at_(at) {}

  size_t position() const { return at_; }

  bool take(std::string_view literal) {
    skipBlanks();
    if (text_.compare(at_, literal.size(), literal) != 0) return false;
    at_ += literal.size();
    return true;
  }

  double number() {
    skipBlanks();
    const char* start = text_.c_str() + at_;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start) fail("a number");
    at_ += static_cast<size_t>(end - start);
    return value;
  }

  [[noreturn]] void fail(std::string_view wanted) const {
    throw std::runtime_error("function line: expected " + std::string(wanted) + " at \"" +
                             text_.substr(at_, 40) + "\"");
  }

 private:
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n')) ++at_;
  }

  const std::string& text_;
  size_t at_;
};

// "(" terms ")/(" terms: the numerator's terms are joined by "+", the denominator's end in
// "S^2+", "S+" or ")"; a quadratic section then shows "Q= " and its Q.
size_t readFunction(const std::string& text, size_t at, PrintedSection& section) {
  FunctionLine line(text, at);
  if (!line.take("(")) line.fail("\"(\"");
  while (!line.take(")/(")) {
    const double value = line.number();
    const int power = line.take("S^2") ? 2 : line.take("S") ? 1 : 0;
    section.numerator[power] = value;
    line.take("+");
  }
  for (;;) {
    const double value = line.number();
    if (line.take("S^2+")) {
      section.denominator[2] = value;
    } else if (line.take("S+")) {
      section.denominator[1] = value;
    } else if (line.take(")")) {
      section.denominator[0] = value;
      break;
    } else {
      line.fail("\"S^2+\", \"S+\" or \")\"");
    }
  }
  if (line.take("Q=")) line.number();
  return line.position();
}

bool isComponentLabel(std::string_view label) {
  static constexpr std::string_view labels[] = {"R1", "R2", "R3", "R4", "R5", "R6", "R7",
                                                "R8", "RA", "RB", "C",  "C1", "C2", "C3", "C4"};
  return std::find(std::begin(labels), std::end(labels), label) != std::end(labels);
}

// The label written just before the "=" at `equals`, when it names a component.
std::optional<std::string> labelBefore(const std::string& text, size_t equals) {
  size_t start = equals;
  while (start > 0 && std::isalnum(static_cast<unsigned char>(text[start - 1]))) --start;
  const std::string label = text.substr(start, equals - start);
  if (!isComponentLabel(label)) return std::nullopt;
  return label;
}

// A value item is its label, "=", and a number or "INFINITY" (the number may have moved to
// the next line when it did not fit).
Values readValues(const std::string& text) {
  Values values;
  for (size_t equals = text.find('='); equals != std::string::npos;
       equals = text.find('=', equals + 1)) {
    const auto label = labelBefore(text, equals);
    if (!label) continue;
    const size_t at = text.find_first_not_of(" \n", equals + 1);
    if (at == std::string::npos) throw std::runtime_error("no value after " + *label + "=");
    std::optional<double> value;
    if (text.compare(at, 8, "INFINITY") != 0) {
      const char* start = text.c_str() + at;
      char* end = nullptr;
      value = std::strtod(start, &end);
      if (end == start) throw std::runtime_error("no value after " + *label + "=");
    }
    if (!values.emplace(*label, value).second) {
      throw std::runtime_error(*label + " printed twice in one section");
    }
  }
  return values;
}

PrintedSection readSection(const std::string& text) {
  PrintedSection section;
  const size_t function = text.find('(', text.find(headerTitle));
  if (function == std::string::npos) throw std::runtime_error("no function line in:\n" + text);
  const std::string circuit = text.substr(readFunction(text, function, section));
  const auto recognised = recogniseCircuit(circuit);
  if (!recognised) throw std::runtime_error("no circuit recognised in:\n" + circuit);
  section.circuit = *recognised;
  section.values = readValues(circuit);
  return section;
}

}  // namespace

std::vector<PrintedSection> readSections(const std::string& transcript) {
  std::vector<PrintedSection> sections;
  size_t start = 0;
  while (start <= transcript.size()) {
    size_t clear = transcript.find('\f', start);
    if (clear == std::string::npos) clear = transcript.size();
    const std::string page = transcript.substr(start, clear - start);
    if (page.find(headerTitle) != std::string::npos) sections.push_back(readSection(page));
    start = clear + 1;
  }
  return sections;
}
