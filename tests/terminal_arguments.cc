// The command line of the three programs: --help and --version answer on standard output; any
// other argument is refused with the usage on standard error, before anything else happens.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/program_run.h"

namespace {

// A filter that prints: a program that ran would leave LPT1.TXT behind.
const std::string kPrintingFilter = filterFileText({.printerFlag = "1",
                                                    .poles = {"-1", "1", "-1", "-1"},
                                                    .sweepScale = "1",
                                                    .tail = tailWithGain("1")});

struct Program {
  std::string name;
  std::string path;
  std::string summary;
};

const Program kPrograms[] = {
    {"design1", DESIGN1_PROGRAM, "Designs op-amp circuits for the filter in TFILE."},
    {"design2", DESIGN2_PROGRAM, "Designs state-variable biquads for the filter in TFILE."},
    {"coeffs", COEFFS_PROGRAM,
     "Lists the numerator and denominator coefficients of the filter in TFILE."},
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

std::string usage(const Program& program) {
  return "Usage: " + program.name + "\n       " + program.name + " --help | --version\n" +
         program.summary + "\nRun it in the folder that holds TFILE; it takes no arguments. See " +
         program.name + "(1).\n";
}

// The exit status of `path` run with `argument` and its standard output on /dev/full.
int statusWithFullOutput(const std::string& path, const std::string& argument) {
  const pid_t child = fork();
  if (child == 0) {
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(126);
    execl(path.c_str(), path.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return exitStatusOf(status);
}

class Arguments : public testing::TestWithParam<Program> {
 protected:
  Arguments() { dir.write("TFILE", kPrintingFilter); }

  // Runs the program with `arguments` and checks that it touched nothing: no screen clear and
  // no printer output.
  RunResult run(const std::vector<std::string>& arguments) {
    RunOptions options;
    options.input = "y\r\n";
    const RunResult result = runProgram(GetParam().path, arguments, dir, options);
    EXPECT_EQ(result.out.find('\f'), std::string::npos) << visible(result.out);
    EXPECT_FALSE(dir.exists("LPT1.TXT"));
    return result;
  }

  ScratchDir dir;
};

TEST_P(Arguments, HelpAndVersionAnswerOnStandardOutput) {
  const RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usage(GetParam()));
  EXPECT_EQ(help.err, "");

  const RunResult version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, GetParam().name + " " + PROJECT_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

TEST_P(Arguments, AnyOtherArgumentIsRefusedWithTheUsage) {
  const std::vector<std::vector<std::string>> refused = {
      {"-h"}, {"--HELP"}, {"--version=1"}, {"--"}, {""}, {"TFILE"}, {"--help", "--version"},
  };
  for (const auto& arguments : refused) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const RunResult result = run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, usage(GetParam()));
  }
}

TEST_P(Arguments, AnAnswerThatCannotBeWrittenEndsWithStatus1) {
  EXPECT_EQ(statusWithFullOutput(GetParam().path, "--help"), 1);
  EXPECT_EQ(statusWithFullOutput(GetParam().path, "--version"), 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, Arguments, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) { return info.param.name; });

}  // namespace
