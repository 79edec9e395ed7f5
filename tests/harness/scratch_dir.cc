// A temporary folder for a test, removed with everything in it when the test is done.
#include "tests/harness/scratch_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/filtertest.XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes, int mode) const {
  const std::string file = pathOf(name);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out || chmod(file.c_str(), static_cast<mode_t>(mode)) != 0) {
    throw std::runtime_error("cannot write " + file);
  }
}

void ScratchDir::writeStandIn(const std::string& name, const std::string& line) const {
  write(name, "#!/bin/sh\necho '" + line + "'\n", 0755);
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(pathOf(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + pathOf(name));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ScratchDir::exists(const std::string& name) const {
  struct stat info;
  return lstat(pathOf(name).c_str(), &info) == 0;
}

std::string listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  std::string shown;
  for (const std::string& name : names) shown += (shown.empty() ? "" : " ") + name;
  return shown;
}

InFolder::InFolder(const ScratchDir& dir) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir.path());
}

InFolder::~InFolder() { std::filesystem::current_path(previous_); }
