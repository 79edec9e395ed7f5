// coeffs writing its results file onto a real full or read-only disk: a small tmpfs mounted in
// a mount namespace of its own (unshare -m, as root), so the host's file systems are untouched.
// Every report of the disk is tested without root on a stand-in file system beside the
// results file's code; this is the one run on real disks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/harness/program_run.h"

namespace {

// All that coeffs reads: no zeros, the poles -1 + j and -1 - j, the ten further numbers.
const std::string kFilter =
    filterFileText({.poles = {"-1", "1", "-1", "-1"}, .tail = tailWithGain("1")});

const std::string kSavePrompt =
    "IF YOU WISH TO SAVE THE RESULTS IN A FILE, TYPE FILENAME OR HIT RETURN ";

// Mounts a tmpfs of the given size on d, prepares it, runs coeffs, and copies what the tmpfs
// then holds to after/ (outside the namespace the tmpfs is gone).
const char kScript[] = R"(
mount -t tmpfs -o size="$3" tmpfs d || exit 90
eval "$2" || exit 91
"$1"
status=$?
mkdir after && cp -a d/. after/
exit $status
)";

std::string unshareProgram() {
  for (const char* path : {"/usr/bin/unshare", "/bin/unshare"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "";
}

TEST(CoeffsDisk, FullOrWriteProtectedDiskLeavesTheDiskAsItWas) {
  const struct {
    const char* name;
    const char* size;
    const char* setup;  // shell commands run in the scratch folder once d is mounted
    const char* answer;
    const char* screenAfterAnswer;  // "Disk full" comes after the empty line of a written file
    const char* leftOnDisk;
  } cases[] = {
      {"full disk, file exists", "8k", "printf kept > d/R && head -c 4096 /dev/zero > d/filler",
       "d/R", "\n\n\nDisk full", "R filler"},
      {"full disk, new file", "4k", "head -c 4096 /dev/zero > d/filler", "d/NEW",
       "\n\n\nDisk full", "filler"},
      {"read-only disk, file exists", "8k", "printf kept > d/R && mount -o remount,ro d", "d/R",
       "\n\nDisk Write Protect", "R"},
      {"read-only disk, new file", "8k", "printf kept > d/R && mount -o remount,ro d", "d/NEW",
       "\n\nDisk Write Protect", "R"},
  };
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting a full or read-only disk needs root (unshare -m and mount)";
  }
  const std::string unshare = unshareProgram();
  ASSERT_FALSE(unshare.empty()) << "these tests need unshare (util-linux)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("TFILE", kFilter);
    std::filesystem::create_directory(dir.pathOf("d"));
    RunOptions options;
    options.input = std::string(c.answer) + "\nn\n";
    const RunResult run = runProgram(
        unshare, {"-m", "/bin/sh", "-c", kScript, "sh", COEFFS_PROGRAM, c.setup, c.size}, dir,
        options);
    ASSERT_NE(run.status, 90) << "a tmpfs could not be mounted: these tests run as root, where "
                                 "unshare -m is allowed: " << run.err;
    ASSERT_TRUE(run.err.find("unshare:") == std::string::npos)
        << "unshare -m was refused: these tests run as root: " << run.err;
    ASSERT_NE(run.status, 91) << "the disk could not be prepared: " << run.err;
    EXPECT_EQ(run.status, 1) << visible(run.out) << run.err;
    const std::string afterPrompt =
        run.out.substr(run.out.rfind(kSavePrompt) + kSavePrompt.size());
    const std::string report = afterPrompt.substr(0, afterPrompt.find(" at address "));
    EXPECT_EQ(visible(report), visible(std::string("? ") + c.answer + c.screenAfterAnswer));
    EXPECT_EQ(listing(dir.pathOf("after")), c.leftOnDisk);
    if (std::filesystem::exists(dir.pathOf("after/R"))) {
      EXPECT_EQ(dir.read("after/R"), "kept");
    }
  }
}

}  // namespace
