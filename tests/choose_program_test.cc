// choose run whole in a scratch folder: the options and what they refuse, the files written,
// and --check on crafted faults, on the examples and on what choose writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/program_run.h"

namespace {

using Args = std::vector<std::string>;

RunResult choose(const ScratchDir& dir, const Args& args) {
  return runProgram(CHOOSE_PROGRAM, args, dir);
}

std::string example(const std::string& name) {
  std::ifstream in(std::string(EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ChooseOptions, EachMistakeIsOneLineWithStatus2AndNothingWritten) {
  const struct {
    Args args;
    std::string message;
  } cases[] = {
      {{"--approx", "elliptic"}, "--response is needed"},
      {{"--response", "lowpass"}, "--approx is needed"},
      {{"--response", "allpass", "--approx", "bessel"},
       "unknown response --response: \"allpass\" (lowpass, highpass, bandpass, bandreject)"},
      {{"--response", "lowpass", "--approx", "bessel", "--order"}, "--order needs a value"},
      {{"--response", "lowpass", "--approx", "bessel", "--order", "3.5", "--passband", "1000"},
       "the order must be a whole number from 1 to 99, not --order: \"3.5\""},
      {{"--response", "lowpass", "--approx", "butterworth", "--order", "3", "--passband", "1O00"},
       "not a frequency or two --passband: \"1O00\""},
      {{"--response", "lowpass", "--approx", "chebyshev", "--order", "3", "--passband", "1000"},
       "the ripple is needed"},
      {{"--response", "bandpass", "--approx", "butterworth", "--order", "3", "--passband", "1000"},
       "the passband needs two edges"},
      {{"--response", "lowpass", "--approx", "butterworth", "--passband", "1000", "--stopband",
        "900", "--ripple", "1", "--attenuation", "40"},
       "the stopband edge must lie above the passband edge"},
      {{"--response", "bandpass", "--approx", "elliptic", "--order", "50", "--passband", "900,1100",
        "--ripple", "1", "--attenuation", "40"},
       "the largest order of elliptic bandpass filters is 49 (its filter file holds 99 poles)"},
      {{"--response", "lowpass", "--approx", "butterworth", "--passband", "1000", "--stopband",
        "1010", "--ripple", "1", "--attenuation", "60"},
       "the requirement needs order 763; the largest order of butterworth lowpass filters is 99"},
      {{"--check"}, "--check takes one file name"},
      {{"--frequency", "3"}, "unknown option \"--frequency\""},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    const RunResult run = choose(dir, c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_EQ(run.err, "choose: " + c.message + "\n");
    EXPECT_FALSE(dir.exists("TFILE")) << c.message;
  }
}

TEST(ChooseOptions, HelpAndVersion) {
  ScratchDir dir;
  const RunResult help = choose(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("choose --check FILE"), std::string::npos);
  const RunResult version = choose(dir, {"--version"});
  EXPECT_EQ(version.out, std::string("choose ") + PROJECT_VERSION + "\n");
}

// The requirement file that qr reads: the ripple at the passband edge and, for an order-given
// elliptic filter, the stopband edge it reaches.
TEST(ChooseOptions, WritesTheFilterAndItsRequirement) {
  ScratchDir dir;
  const RunResult run =
      choose(dir, {"--response", "lowpass", "--approx", "elliptic", "--order", "5", "--passband",
                   "1000", "--ripple", "0.5", "--attenuation", "50", "--output", "FILTER"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "choose: order 5, 3 sections: FILTER and FILTER.REQ written\n");
  EXPECT_EQ(dir.read("FILTER.REQ"),
            "# filter requirement: frequencies in Hz, attenuations in dB\n"
            "response lowpass\napproximation elliptic\norder 5\npassband 1000\nripple 0.5\n"
            "stopband 1484.6870542107679\nattenuation 50\n");
  const std::string filter = dir.read("FILTER");
  EXPECT_EQ(filter.substr(0, 30), " 0 \r\n 0 \r\n 0 \r\n 2 \r\n 5 \r\n 4 \r\n");
  EXPECT_EQ(filter.back(), '\x1a');

  const RunResult butterworth = choose(dir, {"--response", "highpass", "--approx", "butterworth",
                                             "--order", "3", "--passband", "50", "--printer"});
  EXPECT_EQ(butterworth.status, 0);
  EXPECT_EQ(dir.read("TFILE.REQ"),
            "# filter requirement: frequencies in Hz, attenuations in dB\n"
            "response highpass\napproximation butterworth\norder 3\npassband 50\n"
            "ripple 3.0102999566398121\n");
  EXPECT_EQ(dir.read("TFILE").substr(0, 5), " 1 \r\n");
}

TEST(ChooseOptions, ADeviceGetsTheFilterFileAlone) {
  ScratchDir dir;
  const RunResult run = choose(dir, {"--response", "lowpass", "--approx", "butterworth", "--order",
                                     "3", "--passband", "1000", "--output", "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "choose: order 3, 2 sections: /dev/null written\n");
  EXPECT_FALSE(std::filesystem::exists("/dev/null.REQ"));
}

struct CheckCase {
  std::string name;
  std::vector<std::string> items;
  int status;
  std::string finding;
};

// A complete file: header, lists, sweepScale 1, freqScale 6283.185, ten further numbers.
std::string fileOf(const std::vector<std::string>& items) {
  std::vector<std::string> all = items;
  for (const char* item : {"1", "6283.185", "0", "0", "0", "0", "0", "0", "0", "0", "1", "0"}) {
    all.push_back(item);
  }
  return tfileLines(all);
}

TEST(ChooseCheck, FindsEachFaultInACraftedFile) {
  const CheckCase cases[] = {
      {"a letter O for a zero",
       {"0", "0", "0", "0", "2", "0", "-.7O71068", ".7071068", "-.7071068", "-.7071068"},
       1,
       "warning: number 7 \"-.7O71068\" is not a clean number: the reader takes -.7\n"},
      {"a right half-plane pole",
       {"0", "0", "0", "0", "1", "0", ".5", "0"},
       1,
       "warning: pole 1 lies in the right half-plane: the filter is unstable\n"},
      {"a pole on the axis",
       {"0", "0", "0", "0", "2", "0", "0", "1", "0", "-1"},
       1,
       "warning: pole 1 lies on the imaginary axis\n"},
      {"poles not in adjacent pairs",
       {"0", "0", "0", "0", "3", "0", "-.5", ".8", "-1", "0", "-.5", "-.8"},
       1,
       "warning: pole 1 has no conjugate partner after it; the design programs pair it with pole "
       "2\n"},
      {"a band-reject file without zeros",
       {"0", "0", "2", "0", "2", "0", "-.5", ".8", "-.5", "-.8"},
       1,
       "warning: a band-reject file carries a zero pair for every section: 0 zeros for 2 poles\n"},
      {"a high-pass file without its zeros",
       {"0", "0", "3", "0", "2", "0", "-.5", ".8", "-.5", "-.8"},
       1,
       "warning: a high-pass file lists a zero for every pole"},
      {"real poles of opposite signs in one section",
       {"0", "0", "1", "0", "2", "1", "0", "0", "-1", "0", "1", "0"},
       1,
       "design1 and design2 stop with Illegal function call"},
  };
  for (const CheckCase& c : cases) {
    ScratchDir dir;
    dir.write("TFILE", fileOf(c.items));
    const RunResult run = choose(dir, {"--check", "TFILE"});
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.out;
    EXPECT_NE(run.out.find(c.finding), std::string::npos) << c.name << "\n" << run.out;
  }
}

TEST(ChooseCheck, MoreRootsThanCoeffsReads) {
  std::vector<std::string> items = {"0", "0", "0", "0", "100", "0"};
  for (int i = 0; i < 50; ++i) {
    for (const char* item : {"-.1", "1", "-.1", "-1"}) items.push_back(item);
  }
  ScratchDir dir;
  dir.write("TFILE", fileOf(items));
  const RunResult run = choose(dir, {"--check", "TFILE"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("warning: poleCount 100 is more than the 99 roots coeffs multiplies"),
            std::string::npos);
}

TEST(ChooseCheck, UnreadableFilesHaveStatus2) {
  const struct {
    std::string text;
    std::string finding;
  } cases[] = {
      {tfileLines({"0", "0", "0", "0", "2", "0", "-1", "0"}),
       "unreadable: the file ends before freqScale: every program stops with Input past end\n"},
      {tfileLines({"0", "0", "0", "0", "1", "0", "-1E39", "0", "1", "1"}),
       "unreadable: number 7 \"-1E39\" is beyond the number range: every program stops with "
       "Overflow\n"},
      {tfileLines({"0", "0", "0", "0", "102", "0"}),
       "unreadable: more roots than the programs hold"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("TFILE", c.text);
    const RunResult run = choose(dir, {"--check", "TFILE"});
    EXPECT_EQ(run.status, 2) << c.finding;
    EXPECT_NE(run.out.find(c.finding), std::string::npos) << run.out;
  }
  ScratchDir empty;
  const RunResult missing = choose(empty, {"--check", "TFILE"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "choose: TFILE: File not found\n");
}

// The warning lines of a report but those of the op-amps' gain-bandwidth, which asks of the
// op-amp and not of the file.
std::string warningsBeyondTheOpAmps(const std::string& report) {
  std::istringstream lines(report);
  std::string line, beyond;
  while (std::getline(lines, line)) {
    if (line.starts_with("warning: ") && line.find("gain-bandwidth") == std::string::npos) {
      beyond += line + "\n";
    }
  }
  return beyond;
}

TEST(ChooseCheck, SilentOnTheExamplesAndOnWhatChooseWrites) {
  for (const char* name :
       {"butterworth5_lowpass.tfile", "chebyshev4_highpass.tfile", "butterworth4_bandpass.tfile",
        "butterworth4_bandreject.tfile", "elliptic5_lowpass.tfile"}) {
    ScratchDir dir;
    dir.write("TFILE", example(name));
    const RunResult run = choose(dir, {"--check", "TFILE"});
    EXPECT_EQ(run.status, 0) << name << "\n" << run.out;
    EXPECT_EQ(run.out.find("warning"), std::string::npos) << name << "\n" << run.out;
  }
  for (const char* response : {"lowpass", "highpass", "bandpass", "bandreject"}) {
    for (const char* approx :
         {"butterworth", "chebyshev", "inverse-chebyshev", "elliptic", "bessel"}) {
      for (const char* order : {"1", "4", "7"}) {
        const bool band = std::string(response).starts_with("band");
        Args args = {"--response", response, "--approx",   approx,
                     "--order",    order,    "--passband", band ? "800,1250" : "1000"};
        if (std::string(approx) != "butterworth" && std::string(approx) != "bessel") {
          args.insert(args.end(), {"--ripple", "0.5"});
        }
        if (std::string(approx) == "elliptic" || std::string(approx) == "inverse-chebyshev") {
          args.insert(args.end(), {"--attenuation", "45"});
        }
        ScratchDir dir;
        ASSERT_EQ(choose(dir, args).status, 0);
        const RunResult run = choose(dir, {"--check", "TFILE"});
        EXPECT_EQ(warningsBeyondTheOpAmps(run.out), "")
            << response << " " << approx << " " << order << "\n" << run.out;
        EXPECT_NE(run.out.find("passband edge"), std::string::npos) << run.out;
      }
    }
  }
}

// The dialogue from piped keys: every unusable answer is asked again with its reason, and the
// file is the one the same requirement gives as options.
TEST(ChooseDialogue, ReasksAfterEachMistakeAndWritesWhatTheOptionsWrite) {
  ScratchDir dir;
  RunOptions keys;
  keys.input = std::string("7\r3\r") +      // a response beyond the list, then band-pass
               "4\r" +                      // elliptic
               "60\r0\r" +                  // an order beyond 49, then estimated
               "900\r800\r1100\r" +         // the upper edge below the lower, then above
               ".5\r" +                     // ripple
               "1050\r1300\r800\r1300\r" +  // a stopband edge inside the passband, then outside
               "0.2\r45\r" +                // an attenuation below the ripple, then 45 dB
               "\r4\r";                     // no printer; the end
  const RunResult run = runProgram(CHOOSE_PROGRAM, dir, keys);
  EXPECT_EQ(run.status, 0) << run.out;
  for (const char* reason :
       {"ANSWER 1 TO 4\n", "THE ORDER MUST BE A WHOLE NUMBER FROM 0 TO 49\n",
        "THE UPPER EDGE MUST LIE ABOVE THE LOWER ONE\n",
        "THE STOPBAND EDGES MUST LIE OUTSIDE THE PASSBAND\n",
        "THE ATTENUATION MUST BE MORE THAN THE RIPPLE\n", "TFILE AND TFILE.REQ WRITTEN\n"}) {
    EXPECT_NE(run.out.find(reason), std::string::npos) << reason << "\n" << run.out;
  }
  ScratchDir options;
  ASSERT_EQ(
      choose(options, {"--response", "bandpass", "--approx", "elliptic", "--passband", "900,1100",
                       "--ripple", ".5", "--stopband", "800,1300", "--attenuation", "45"})
          .status,
      0);
  EXPECT_EQ(dir.read("TFILE"), options.read("TFILE"));
  EXPECT_EQ(dir.read("TFILE.REQ"), options.read("TFILE.REQ"));
}

// Installed side by side: the next program starts from choose's own folder, and the folder
// gets QR.EXE and CHOOSE.EXE as links to the installed qr and choose.
TEST(ChooseDialogue, StartsTheNextProgramBesideItAndLinksTheSuitesNames) {
  ScratchDir bin, dir;
  std::filesystem::copy_file(CHOOSE_PROGRAM, bin.pathOf("choose"));
  std::filesystem::permissions(bin.pathOf("choose"), std::filesystem::perms::owner_all);
  bin.writeStandIn("qr", "installed qr");
  bin.writeStandIn("coeffs", "installed coeffs started");
  RunOptions keys;
  keys.input = "\r\r4\r\r\r\r3\r";  // a 4th-order Butterworth low-pass at 1 kHz; coeffs next
  const RunResult run = runProgram(bin.pathOf("choose"), dir, keys);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("LINKED QR.EXE TO INSTALLED QR\nLINKED CHOOSE.EXE TO INSTALLED CHOOSE\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("installed coeffs started"), std::string::npos) << run.out;
  EXPECT_EQ(std::filesystem::read_symlink(dir.pathOf("QR.EXE")), bin.pathOf("qr"));
  EXPECT_EQ(std::filesystem::read_symlink(dir.pathOf("CHOOSE.EXE")), bin.pathOf("choose"));
}

// Not installed beside choose: the next program is NAME.EXE of the current folder, and a
// QR.EXE that is there stays.
TEST(ChooseDialogue, OtherwiseStartsNameExeFromTheCurrentFolder) {
  ScratchDir dir;
  dir.writeStandIn("DESIGN2.EXE", "design2 from the folder");
  dir.writeStandIn("QR.EXE", "the folder's own qr");
  RunOptions keys;
  keys.input = "\r\r4\r\r\r\r2\r";
  const RunResult run = runProgram(CHOOSE_PROGRAM, dir, keys);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("design2 from the folder"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("LINKED QR.EXE"), std::string::npos);
  EXPECT_FALSE(std::filesystem::is_symlink(dir.pathOf("QR.EXE")));
}

}  // namespace
