// The installed suite: `cmake --install` into a fresh prefix puts the programs and their
// manual pages where man finds them, and every page renders without a warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/program_run.h"

namespace {

struct Page {
  std::string name;
  std::string section;
};

const Page kPages[] = {{"design1", "1"}, {"design2", "1"}, {"coeffs", "1"},   {"qr", "1"},
                       {"choose", "1"},  {"tfile", "5"},   {"tfile.req", "5"}};

class Installed : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix = new ScratchDir;
    install = new RunResult(runProgram(
        CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", prefix->path()}, *prefix));
  }
  static void TearDownTestSuite() {
    delete install;
    delete prefix;
  }

  static std::string manDir() { return prefix->pathOf("share/man"); }

  static ScratchDir* prefix;
  static RunResult* install;
};

ScratchDir* Installed::prefix = nullptr;
RunResult* Installed::install = nullptr;

TEST_F(Installed, ProgramsRunFromTheirInstalledPlace) {
  ASSERT_EQ(install->status, 0) << install->out << install->err;
  ScratchDir empty;
  for (const std::string program : {"design1", "design2", "coeffs", "qr", "choose"}) {
    SCOPED_TRACE(program);
    const RunResult version = runProgram(prefix->pathOf("bin/" + program), {"--version"}, empty);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, program + " " + PROJECT_VERSION + "\n");
  }
}

TEST_F(Installed, ManFindsEveryPageAndRendersItWithoutWarnings) {
  ASSERT_EQ(install->status, 0) << install->out << install->err;
  const std::string man = installed("man", "man-db");
  const std::string groff = installed("groff", "groff-base");
  ScratchDir work;
  RunOptions options;
  options.env = {{"MANPAGER", "cat"}, {"PAGER", "cat"}, {"MANWIDTH", "80"}};
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.name);
    const std::string file = manDir() + "/man" + page.section + "/" + page.name + "." + page.section;
    const RunResult found = runProgram(man, {"-M", manDir(), "-w", page.section, page.name}, work,
                                       options);
    EXPECT_EQ(found.out, file + "\n") << found.err;

    const RunResult strict = runProgram(groff, {"-man", "-Tutf8", "-ww", "-z", file}, work);
    EXPECT_EQ(strict.status, 0);
    EXPECT_EQ(strict.err, "");

    const RunResult shown = runProgram(man, {"--warnings", "-l", file}, work, options);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.err, "");
    EXPECT_NE(shown.out.find("NAME"), std::string::npos) << shown.out;
  }
}

}  // namespace
