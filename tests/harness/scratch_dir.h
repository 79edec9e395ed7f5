// A temporary folder for a test, removed with everything in it when the test is done.
#pragma once

#include <string>

// A temporary folder, removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes, int mode = 0644) const;
  // A stand-in for another program of the suite: a shell script that prints `line` and ends
  // with status 0.
  void writeStandIn(const std::string& name, const std::string& line) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

// The names in a folder, sorted in byte order, separated by blanks.
std::string listing(const std::string& folder);

// While it lives, the current directory is the given folder; then the previous one again.
class InFolder {
 public:
  explicit InFolder(const ScratchDir& dir);
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::string previous_;
};
