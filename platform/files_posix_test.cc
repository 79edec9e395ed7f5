// Tests of the file layer in a scratch folder: name lookup, error mapping, the results file.
#include "platform/posix.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/harness/scratch_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The user and group that a test running as root becomes to see what an ordinary user sees.
constexpr uid_t kNobody = 65534;

TEST(FileErrors, OperatingSystemAnswersGiveTheSystemsFailures) {
  struct ErrorCase {
    int osError;
    FileError error;
  };
  const ErrorCase cases[] = {
      {ENOENT, FileError::BadFileName},  {ENOTDIR, FileError::BadFileName},
      {EISDIR, FileError::BadFileName},  {ENAMETOOLONG, FileError::BadFileName},
      {EILSEQ, FileError::BadFileName},  {EMFILE, FileError::TooManyFiles},
      {ENFILE, FileError::TooManyFiles}, {ENOSPC, FileError::DiskFull},
      {EDQUOT, FileError::DiskFull},     {EROFS, FileError::WriteProtect},
      {EACCES, FileError::WriteProtect}, {EPERM, FileError::WriteProtect},
      {ENXIO, FileError::NotReady},      {ENODEV, FileError::NotReady},
      {EIO, FileError::MediaError},      {EBADF, FileError::MediaError},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.osError);
    EXPECT_EQ(fileErrorOf(c.osError), c.error);
  }
}

// Each test runs in a folder of its own as the current directory.
class ScratchFolder : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) const { dir_.write(name, bytes); }
  std::string read(const std::string& name) const { return dir_.read(name); }
  static FileError save(const std::string& name, const std::string& bytes) {
    if (FileError error = openResultsFile(name); error != FileError::None) return error;
    if (FileError error = writeResultsFile(bytes); error != FileError::None) return error;
    return closeResultsFile();
  }

 private:
  ScratchDir dir_;
  InFolder inside_{dir_};
};

using FindFile = ScratchFolder;

TEST_F(FindFile, ExactNameFirstThenTheFirstMatchInByteOrder) {
  EXPECT_EQ(findFile("TFILE"), std::nullopt);
  fs::create_directory("TFILE");
  EXPECT_EQ(findFile("TFILE"), std::nullopt);
  write("tFILE", "");
  write("Tfile", "");
  EXPECT_EQ(findFile("TFILE"), "Tfile");
  EXPECT_EQ(findFile("tfile"), "Tfile");
  EXPECT_EQ(findFile("tFILE"), "tFILE");
  EXPECT_EQ(findFile("TFILE.EXE"), std::nullopt);
}

TEST_F(FindFile, WholeFileReading) {
  std::string contents = "old";
  EXPECT_EQ(readWholeFile("TFILE", contents), FileError::NotFound);
  const std::string bytes("1\r\n\0" "2\x1a", 6);
  write("TFILE", bytes);
  EXPECT_EQ(readWholeFile("TFILE", contents), FileError::None);
  EXPECT_EQ(contents, bytes);
}

// A folder, a FIFO (never waited for) and a device are refused; a file of any length up to
// the limit is read, one past it refused.
TEST_F(FindFile, InputsThatAreNotFilesOrTooLargeAreRefused) {
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  write("largest", std::string(kLargestInput, '1'));
  write("larger", std::string(kLargestInput + 1, '1'));
  const struct {
    const char* name;
    FileError error;
  } cases[] = {{".", FileError::NotAFile},         {"pipe", FileError::NotAFile},
               {"/dev/zero", FileError::NotAFile}, {"/dev/null", FileError::NotAFile},
               {"largest", FileError::None},       {"larger", FileError::TooLarge}};
  for (const auto& c : cases) {
    std::string contents;
    EXPECT_EQ(readWholeFile(c.name, contents), c.error) << c.name;
  }
}

using ResultsFileTarget = ScratchFolder;

TEST_F(ResultsFileTarget, NamesThatCannotBeAFileAreRefusedBeforeAnythingIsCreated) {
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket");
  ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  write("plain", "");
  fs::create_symlink("folder", "linkToFolder");
  fs::create_symlink("loop", "loop");
  const std::string names[] = {"folder", "folder/", ".", "pipe", "socket", "linkToFolder",
                               "missing/RESULTS", "plain/RESULTS", "missing/", "loop",
                               std::string(300, 'A'), std::string("A\0B", 3)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(openResultsFile(name), FileError::BadFileName);
  }
  close(socketFd);
  EXPECT_EQ(listing("."), "folder linkToFolder loop pipe plain socket");
  EXPECT_EQ(listing("folder"), "");
}

// A block device node of the scratch folder, never opened.
TEST_F(ResultsFileTarget, BlockDeviceIsNoResultsFile) {
  if (geteuid() != 0) GTEST_SKIP() << "making a block device node needs root";
  ASSERT_EQ(mknod("block", S_IFBLK | 0600, makedev(7, 200)), 0) << std::strerror(errno);
  EXPECT_EQ(openResultsFile("block"), FileError::BadFileName);
  EXPECT_EQ(listing("."), "block");
  EXPECT_TRUE(fs::is_block_file("block"));
}

TEST_F(ResultsFileTarget, NewFileTakesTheUsualModeAndExistingFileKeepsItsOwn) {
  const mode_t mask = umask(022);
  EXPECT_EQ(save("New.Txt", "abc\r\n\x1a"), FileError::None);
  EXPECT_EQ(read("New.Txt"), "abc\r\n\x1a");
  EXPECT_EQ(fs::status("New.Txt").permissions(), fs::perms(0644));
  write("OLD", "previous contents, longer than the new ones");
  fs::permissions("OLD", fs::perms(0604));
  EXPECT_EQ(save("OLD", "new"), FileError::None);
  EXPECT_EQ(read("OLD"), "new");
  EXPECT_EQ(fs::status("OLD").permissions(), fs::perms(0604));
  EXPECT_EQ(listing("."), "New.Txt OLD");
  umask(mask);
}

TEST_F(ResultsFileTarget, SymbolicLinksAreFollowedToTheFileTheyName) {
  fs::create_directory("sub");
  write("sub/target", "old");
  fs::create_symlink("target", "sub/relative");
  fs::create_symlink("sub/relative", "chain");
  fs::create_symlink("sub/absent", "dangling");
  EXPECT_EQ(save("chain", "one"), FileError::None);
  EXPECT_EQ(save("dangling", "two"), FileError::None);
  EXPECT_TRUE(fs::is_symlink("chain"));
  EXPECT_TRUE(fs::is_symlink("dangling"));
  EXPECT_EQ(read("sub/target"), "one");
  EXPECT_EQ(read("sub/absent"), "two");
  EXPECT_EQ(listing("sub"), "absent relative target");
}

// In a sticky folder that all may write (as /tmp), a link is followed only when its owner is
// the user or the folder's owner: another user's link replaces itself, not their file.
TEST_F(ResultsFileTarget, LinksOfOthersInASharedFolderAreNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give links and folders other owners";
  constexpr uid_t kFolderOwner = 4321, kStranger = 1234;
  fs::create_directory("shared");
  ASSERT_EQ(chmod("shared", 01777), 0);
  ASSERT_EQ(chown("shared", kFolderOwner, kFolderOwner), 0);
  const struct {
    uid_t linkOwner;
    FileError error;
  } cases[] = {{kStranger, FileError::WriteProtect},
               {kFolderOwner, FileError::None},
               {geteuid(), FileError::None}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.linkOwner);
    write("precious.txt", "old");
    fs::create_symlink("../precious.txt", "shared/qr.csv");
    ASSERT_EQ(lchown("shared/qr.csv", c.linkOwner, c.linkOwner), 0);
    EXPECT_EQ(save("shared/qr.csv", "new"), c.error);
    EXPECT_EQ(read("precious.txt"), c.error == FileError::None ? "new" : "old");
    EXPECT_EQ(listing("shared"), "qr.csv");
    fs::remove("shared/qr.csv");
  }
}

// What `step` answers to a user that is not root (root may read and write anyway): run in a
// child process that gives up root first, when the test runs as root.
FileError withoutRoot(const std::function<FileError()>& step) {
  if (geteuid() != 0) return step();
  const pid_t child = fork();
  if (child == 0) {
    const bool dropped = setgid(kNobody) == 0 && setuid(kNobody) == 0;
    _exit(dropped ? static_cast<int>(step()) : 100);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 100) << "cannot give up root";
  return static_cast<FileError>(WEXITSTATUS(status));
}

FileError openedWithoutRoot(const std::string& name) {
  return withoutRoot([&] { return openResultsFile(name); });
}

TEST_F(ResultsFileTarget, FileOrFolderWithoutWritePermissionIsWriteProtected) {
  fs::permissions(".", fs::perms(0777));
  write("RESULTS", "kept");
  fs::permissions("RESULTS", fs::perms(0444));
  fs::create_directory("closed");
  fs::permissions("closed", fs::perms(0555));
  EXPECT_EQ(openedWithoutRoot("RESULTS"), FileError::WriteProtect);
  EXPECT_EQ(openedWithoutRoot("closed/NEW"), FileError::WriteProtect);
  EXPECT_EQ(read("RESULTS"), "kept");
  EXPECT_EQ(listing("."), "RESULTS closed");
  EXPECT_EQ(listing("closed"), "");
}

// A folder its user may write and search but not list still takes a new results file.
TEST_F(ResultsFileTarget, FolderWithoutReadPermissionTakesTheFile) {
  fs::permissions(".", fs::perms(0777));
  fs::create_directory("dropbox");
  if (geteuid() == 0) {
    ASSERT_EQ(chown("dropbox", kNobody, kNobody), 0);
  }
  fs::permissions("dropbox", fs::perms(0300));
  EXPECT_EQ(withoutRoot([] { return save("dropbox/RESULTS", "abc"); }), FileError::None);
  fs::permissions("dropbox", fs::perms(0700));
  EXPECT_EQ(listing("dropbox"), "RESULTS");
  EXPECT_EQ(read("dropbox/RESULTS"), "abc");
}

// The null device, reached through a link of the scratch folder: nothing of the folder is
// replaced, and nothing the machine keeps can be touched.
TEST_F(ResultsFileTarget, CharacterDeviceIsWrittenDirectly) {
  fs::create_symlink("/dev/null", "null");
  EXPECT_EQ(save("null", "anything"), FileError::None);
  EXPECT_TRUE(fs::is_symlink("null"));
  EXPECT_EQ(listing("."), "null");
}

TEST_F(ResultsFileTarget, UnfinishedFileIsDiscardedAndTheTargetKept) {
  write("RESULTS", "kept");
  nameTemporaryFiles("coeffs");
  ASSERT_EQ(openResultsFile("RESULTS"), FileError::None);
  ASSERT_EQ(writeResultsFile("part of the new contents"), FileError::None);
  // The temporary file is named after the program, six letters or digits after it.
  const std::string names = listing(".");
  EXPECT_EQ(names.size(), std::string("RESULTS .coeffs-xxxxxx").size()) << names;
  EXPECT_EQ(names.rfind(".coeffs-", 0), 0u) << names;
  discardUnfinishedFiles();
  discardUnfinishedFiles();
  EXPECT_EQ(listing("."), "RESULTS");
  EXPECT_EQ(read("RESULTS"), "kept");
  EXPECT_EQ(save("RESULTS", "next"), FileError::None);
  EXPECT_EQ(read("RESULTS"), "next");
}

TEST_F(ResultsFileTarget, SeveralFilesGoIntoPlaceTogether) {
  write("old", "before");
  fs::permissions("old", fs::perms(0604));
  fs::create_symlink("/dev/null", "null");
  const ResultsFilesAnswer answer =
      writeResultsFiles({{"old", "after"}, {"new", "fresh"}, {"null", "anything"}});
  EXPECT_EQ(answer.error, FileError::None);
  EXPECT_EQ(listing("."), "new null old");
  EXPECT_EQ(read("old"), "after");
  EXPECT_EQ(read("new"), "fresh");
  EXPECT_EQ(fs::status("old").permissions(), fs::perms(0604));
  EXPECT_TRUE(fs::is_symlink("null"));
}

TEST_F(ResultsFileTarget, OneFileThatFailsLeavesEveryTargetAsItWas) {
  write("first", "kept");
  write("third", "kept too");
  const ResultsFilesAnswer answer =
      writeResultsFiles({{"first", "new"}, {"no/such/second", "new"}, {"third", "new"}});
  EXPECT_EQ(answer.error, FileError::BadFileName);
  EXPECT_EQ(answer.failed, 1u);
  EXPECT_EQ(listing("."), "first third");
  EXPECT_EQ(read("first"), "kept");
  EXPECT_EQ(read("third"), "kept too");
}

// Files begun apart go into place together when finished; a failure's index counts every file
// begun, and leaves every target as it was.
TEST_F(ResultsFileTarget, FilesBegunApartFinishTogether) {
  write("first", "kept");
  beginResultsFiles({{"first", "new"}});
  beginResultsFiles({{"second", "fresh"}});
  EXPECT_EQ(read("first"), "kept");
  EXPECT_EQ(finishResultsFiles().error, FileError::None);
  EXPECT_EQ(listing("."), "first second");
  EXPECT_EQ(read("first"), "new");
  EXPECT_EQ(read("second"), "fresh");

  beginResultsFiles({{"first", "newer"}, {"second", "newer"}});
  beginResultsFiles({{"no/such/third", "new"}});
  const ResultsFilesAnswer answer = finishResultsFiles();
  EXPECT_EQ(answer.error, FileError::BadFileName);
  EXPECT_EQ(answer.failed, 2u);
  EXPECT_EQ(listing("."), "first second");
  EXPECT_EQ(read("first"), "new");
}

TEST_F(ResultsFileTarget, AbandonedFilesLeaveTheTargetsAsTheyWere) {
  write("first", "kept");
  beginResultsFiles({{"first", "new"}, {"second", "new"}});
  abandonResultsFiles();
  EXPECT_EQ(listing("."), "first");
  EXPECT_EQ(read("first"), "kept");
  // Nothing is left over for the next files.
  EXPECT_EQ(writeResultsFiles({{"second", "fresh"}}).error, FileError::None);
  EXPECT_EQ(listing("."), "first second");
}

// In a forked child: no core file, the signal handlers, and a results file half written over
// RESULTS; the child ends with status 100 if that fails.
void startUnfinishedResultsFile() {
  const rlimit noCoreFile{0, 0};
  setrlimit(RLIMIT_CORE, &noCoreFile);
  installSignalHandlers();
  if (openResultsFile("RESULTS") != FileError::None ||
      writeResultsFile("part of the new contents") != FileError::None) {
    _exit(100);
  }
}

// An ending signal that reaches another thread is taken on the main thread, which holds it off
// while a results file comes into being or goes into place.
TEST_F(ResultsFileTarget, EndingSignalsAreTakenOnTheMainThread) {
  write("RESULTS", "kept");
  int alive[2];
  ASSERT_EQ(pipe(alive), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(alive[0]);
    startUnfinishedResultsFile();
    sigset_t ending, previous;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigprocmask(SIG_BLOCK, &ending, &previous);
    std::thread([&ending] {
      pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
      pthread_kill(pthread_self(), SIGTERM);
    }).join();
    // Still here: the signal waits for the main thread.
    if (::write(alive[1], "a", 1) != 1) _exit(102);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    _exit(101);
  }
  close(alive[1]);
  char answer = 0;
  EXPECT_EQ(::read(alive[0], &answer, 1), 1) << "ended on the other thread";
  close(alive[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "ended with status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(listing("."), "RESULTS");
  EXPECT_EQ(read("RESULTS"), "kept");
}

TEST_F(ResultsFileTarget, EndingSignalsRemoveTheUnfinishedFile) {
  write("RESULTS", "kept");
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t child = fork();
    if (child == 0) {
      startUnfinishedResultsFile();
      raise(signal);
      _exit(101);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended with status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(listing("."), "RESULTS");
    EXPECT_EQ(read("RESULTS"), "kept");
  }
}

}  // namespace
}  // namespace platform
