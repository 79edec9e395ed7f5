// Every file choose writes runs through the suite: over a generated grid of requirements and
// fuzzed option sets, each file choose writes is read, cut and designed by design1 and design2
// to their next program and multiplied out by coeffs, and judged by qr, without a fatal report;
// each requirement it refuses gets one line and no file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "tests/harness/program_run.h"

namespace {

using Args = std::vector<std::string>;

const char* const kResponses[] = {"lowpass", "highpass", "bandpass", "bandreject"};
const char* const kApproximations[] = {"butterworth", "chebyshev", "inverse-chebyshev",
                                       "elliptic", "bessel"};

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

bool isBand(const std::string& response) { return response.starts_with("band"); }

// The options of a requirement by its order or its stopband, with what its approximation needs.
Args requirement(const std::string& response, const std::string& approx, int order,
                 double frequency, double bandRatio, double ripple, double attenuation) {
  Args args = {"--response", response, "--approx", approx, "--order", std::to_string(order)};
  const double half = std::sqrt(bandRatio);
  args.insert(args.end(), {"--passband", isBand(response) ? number(frequency / half) + "," +
                                                                number(frequency * half)
                                                          : number(frequency)});
  if (approx != "butterworth" && approx != "bessel") {
    args.insert(args.end(), {"--ripple", number(ripple)});
  }
  if (approx == "elliptic" || approx == "inverse-chebyshev") {
    args.insert(args.end(), {"--attenuation", number(attenuation)});
  }
  return args;
}

// Every response and approximation at a few orders, from a hundredth of a hertz to 1E30 Hz,
// bands from 5 % to 1000:1 wide.
std::vector<Args> generatedGrid() {
  std::vector<Args> grid;
  for (const char* response : kResponses) {
    for (const char* approx : kApproximations) {
      for (int order : {1, 4, 11}) {
        for (double frequency : {1e-2, 1e3, 1e9, 1e17, 1e30}) {
          for (double ratio : isBand(response) ? std::vector<double>{1.05, 3, 1000}
                                               : std::vector<double>{1}) {
            grid.push_back(requirement(response, approx, order, frequency, ratio, 0.5, 50));
          }
        }
      }
    }
  }
  return grid;
}

// Option sets drawn at random over the whole range of each value, the stopband given as often
// as the order.
std::vector<Args> fuzzedOptions(int count) {
  std::mt19937_64 random(20261229);
  const auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<Args> sets;
  for (int i = 0; i < count; ++i) {
    const std::string response = kResponses[pick(4)], approx = kApproximations[pick(5)];
    const double frequency = std::pow(10.0, uniform(-4, 36));
    const double ratio = std::pow(10.0, uniform(0.001, 4));
    const double ripple = std::pow(10.0, uniform(-3, 1.5));
    const double attenuation = ripple + std::pow(10.0, uniform(0, 3));
    Args args = requirement(response, approx, 1 + pick(60), frequency, ratio, ripple, attenuation);
    if (approx != "bessel" && pick(2) == 0) {
      // The order found from a stopband edge beyond the passband by a random factor.
      args.erase(args.begin() + 4, args.begin() + 6);
      const double beyond = 1 + std::pow(10.0, uniform(-4, 1));
      const double edge = response == "lowpass" ? frequency * beyond : frequency / beyond;
      const double half = std::sqrt(ratio);
      const std::string stopband =
          response == "bandpass"     ? number(frequency / half / beyond) + "," +
                                           number(frequency * half * beyond)
          : response == "bandreject" ? number(frequency / half * std::sqrt(beyond)) + "," +
                                           number(frequency * half / std::sqrt(beyond))
                                     : number(edge);
      args.insert(args.end(), {"--stopband", stopband});
      if (approx == "butterworth") args.insert(args.end(), {"--ripple", number(ripple)});
      if (approx == "butterworth" || approx == "chebyshev") {
        args.insert(args.end(), {"--attenuation", number(attenuation)});
      }
    }
    sets.push_back(args);
  }
  return sets;
}

std::string joined(const Args& args) {
  std::string text;
  for (const std::string& word : args) text += word + " ";
  return text;
}

enum class Programs { DesignAndCoeffs, Qr };

// qr's judgement of both families: a verdict (status 0 or 1), never a fatal report.
std::string qrProblemWith(const ScratchDir& dir) {
  for (const char* family : {"design1", "design2"}) {
    const RunResult qr = runProgram(QR_PROGRAM, {"--circuits", family}, dir);
    if (qr.status != 0 && qr.status != 1) {
      return std::string("qr --circuits ") + family + " ended with status " +
             std::to_string(qr.status) + ": " + qr.err;
    }
  }
  return "";
}

// What went wrong with one requirement in the programs; "" when nothing did.
std::string problemWith(const Args& args, Programs programs, const ScratchDir& standIn) {
  ScratchDir dir;
  const RunResult chosen = runProgram(CHOOSE_PROGRAM, args, dir);
  if (chosen.status != 0) {
    const bool oneLine = chosen.err.starts_with("choose: ") &&
                         chosen.err.find('\n') == chosen.err.size() - 1;
    if (chosen.status == 2 && oneLine && !dir.exists("TFILE")) return "";
    return "choose refused badly (status " + std::to_string(chosen.status) + "): " + chosen.err;
  }
  if (programs == Programs::Qr) return qrProblemWith(dir);
  // A link to the one stand-in: a script written while another thread forks could not be run.
  std::filesystem::create_symlink(standIn.pathOf("QR.EXE"), dir.pathOf("QR.EXE"));
  for (const char* program : {DESIGN1_PROGRAM, DESIGN2_PROGRAM}) {
    const RunResult run = runProgram(program, dir, {.input = std::string(300, '\r')});
    if (run.status != 0 || run.out.find("QR STARTED") == std::string::npos ||
        run.out.find(" at address ") != std::string::npos) {
      return std::string(program) + " ended with status " + std::to_string(run.status) + ": " +
             visible(run.out.substr(run.out.size() > 200 ? run.out.size() - 200 : 0));
    }
  }
  const RunResult coeffs = runProgram(COEFFS_PROGRAM, dir, {.input = "\rN\r"});
  if (coeffs.status != 0 || coeffs.out.find(" at address ") != std::string::npos) {
    return "coeffs ended with status " + std::to_string(coeffs.status) + ": " +
           visible(coeffs.out.substr(coeffs.out.size() > 200 ? coeffs.out.size() - 200 : 0));
  }
  return "";
}

void expectEachRunsThrough(const std::vector<Args>& requirements, Programs programs) {
  ScratchDir standIn;
  standIn.writeStandIn("QR.EXE", "QR STARTED");
  constexpr std::size_t kWorkers = 4;
  std::vector<std::string> problems(requirements.size());
  std::vector<std::future<void>> workers;
  for (std::size_t w = 0; w < kWorkers; ++w) {
    workers.push_back(std::async(std::launch::async, [&, w] {
      for (std::size_t i = w; i < requirements.size(); i += kWorkers) {
        problems[i] = problemWith(requirements[i], programs, standIn);
      }
    }));
  }
  for (auto& worker : workers) worker.get();
  for (std::size_t i = 0; i < requirements.size(); ++i) {
    EXPECT_EQ(problems[i], "") << "choose " << joined(requirements[i]);
  }
}

TEST(SlowChooseCorpus, EachFileOfTheGeneratedGridRunsThroughTheDesignProgramsAndCoeffs) {
  expectEachRunsThrough(generatedGrid(), Programs::DesignAndCoeffs);
}

TEST(SlowChooseCorpus, EachFileOfTheFuzzedOptionsRunsThroughTheDesignProgramsAndCoeffs) {
  expectEachRunsThrough(fuzzedOptions(400), Programs::DesignAndCoeffs);
}

// The numbers of the examples, one a line.
std::vector<std::vector<std::string>> exampleItems() {
  std::vector<std::vector<std::string>> examples;
  for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR)) {
    if (entry.path().extension() != ".tfile") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::string> items;
    for (std::string line; std::getline(in, line);) {
      if (const auto end = line.find_first_of("\r\x1a"); end != std::string::npos) line.resize(end);
      if (!line.empty()) items.push_back(line);
    }
    examples.push_back(items);
  }
  return examples;
}

// The examples with one to four numbers replaced by codes, extremes of the number range, "&"
// numbers and values drawn over 80 decades of either sign: --check ends on a report with
// status 0, 1 or 2, never on a signal.
TEST(SlowChooseCorpus, CheckEndsOnAReportForEveryMutatedExample) {
  const char* const replacements[] = {"0",      "1",     "2",      "3",     "-1",   "1E38",
                                      "-1E40&", "1E-38", "1E-45",  "32767&", "-.5", "1D+300",
                                      "4",      "99",    "101",    "100",   "1E18", "-1E18",
                                      "2.5",    ".0001", "-1E-30", "17",    "1E+20", "65536&"};
  const std::vector<std::vector<std::string>> examples = exampleItems();
  std::mt19937_64 random(20261229);
  const auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (int run = 0; run < 1000; ++run) {
    std::vector<std::string> items = examples[random() % examples.size()];
    for (int change = 0, changes = 1 + static_cast<int>(random() % 4); change < changes;
         ++change) {
      std::string& item = items[random() % items.size()];
      item = uniform(0, 1) < 0.7
                 ? replacements[random() % std::size(replacements)]
                 : number((uniform(0, 1) < 0.5 ? -1 : 1) * std::pow(10.0, uniform(-40, 40)));
    }
    ScratchDir dir;
    dir.write("TFILE", tfileLines(items));
    const RunResult check = runProgram(CHOOSE_PROGRAM, {"--check", "TFILE"}, dir);
    EXPECT_TRUE(check.status >= 0 && check.status <= 2 && check.err.empty())
        << "status " << check.status << ": " << check.err << visible(tfileLines(items));
  }
}

TEST(SlowChooseCorpus, EachFileOfTheGeneratedGridIsJudgedByQr) {
  expectEachRunsThrough(generatedGrid(), Programs::Qr);
}

TEST(SlowChooseCorpus, EachFileOfTheFuzzedOptionsIsJudgedByQr) {
  expectEachRunsThrough(fuzzedOptions(400), Programs::Qr);
}

}  // namespace
