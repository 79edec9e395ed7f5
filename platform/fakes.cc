// Stand-ins for the devices in tests.
#include "platform/fakes.h"

namespace platform {

bool FakeScreen::write(std::string_view bytes) {
  if (refuse) return false;
  text.append(bytes);
  return true;
}

bool FakeScreen::clear() { return write("<CLS>"); }

bool FakeScreen::flush() {
  ++flushes;
  return !refuse;
}

void ScriptedKeyPort::type(std::string_view bytes, Milliseconds at) {
  for (char c : bytes) script_.push_back({at, Kind::Byte, static_cast<unsigned char>(c)});
}

void ScriptedKeyPort::pressBreak(Milliseconds at) { script_.push_back({at, Kind::Break}); }

void ScriptedKeyPort::typeTakenByBreak(unsigned char byte, Milliseconds at) {
  script_.push_back({at, Kind::TakenByBreak, byte});
}

void ScriptedKeyPort::continueAfterStop(Milliseconds at) {
  script_.push_back({at, Kind::Continue});
}

bool ScriptedKeyPort::due() const {
  return !script_.empty() && script_.front().at <= clock_.elapsed();
}

KeyPort::Wait ScriptedKeyPort::wait(std::optional<Milliseconds> limit) {
  if (!due()) {
    if (script_.empty() && !limit) return Wait::Failed;  // nothing more will ever come
    const Milliseconds next = script_.empty() ? Milliseconds::max() : script_.front().at;
    const Milliseconds until = next - clock_.elapsed();
    if (limit && *limit < until) {
      clock_.advance(*limit);
      return Wait::TimedOut;
    }
    clock_.advance(until);
  }
  switch (script_.front().kind) {
    case Kind::Break:
      script_.pop_front();
      breakPending_ = true;
      return Wait::Interrupted;
    case Kind::Continue:
      script_.pop_front();
      if (lineOpen_) resumed_ = true;
      return Wait::Interrupted;
    case Kind::Byte:
    case Kind::TakenByBreak:
      return Wait::Ready;
  }
  return Wait::Failed;
}

KeyPort::Read ScriptedKeyPort::read(unsigned char& byte) {
  if (!due()) return terminal ? Read::Nothing : Read::End;
  const Arrival arrival = script_.front();
  if (arrival.kind == Kind::TakenByBreak) {
    script_.pop_front();
    breakPending_ = true;
    return Read::Nothing;
  }
  if (arrival.kind != Kind::Byte) return Read::Nothing;
  script_.pop_front();
  byte = arrival.byte;
  return Read::Byte;
}

bool ScriptedKeyPort::takeBreak() { return std::exchange(breakPending_, false); }
bool ScriptedKeyPort::takeResumed() { return std::exchange(resumed_, false); }

void ScriptedKeyPort::markLineInput(bool open) {
  lineOpen_ = open;
  if (!open) resumed_ = false;
}

PrinterStatus FakePrinter::write(std::string_view written) {
  if (failWith != PrinterStatus::Ready) return failWith;
  bytes.append(written);
  return PrinterStatus::Ready;
}

PrinterStatus FakePrinter::sendEndedLines(std::size_t& linesTaken) {
  linesTaken = 0;
  if (!linesWaiting) return PrinterStatus::Ready;
  linesWaiting = false;
  ++flushes;
  return failWith;
}

PrinterStatus FakePrinter::flush() {
  linesWaiting = false;
  ++flushes;
  return failWith;
}

std::string FakePrinter::text() const {
  std::string lines;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      lines += '\n';
      ++i;
    } else if (c == '\r') {
      lines += "<CR>";
    } else if (c == '\n') {
      lines += "<LF>";
    } else {
      lines += c;
    }
  }
  return lines;
}

PrinterPort::Sent StalledPrinterPort::send(std::string_view bytes) {
  if (room_ == 0) return {Answer::Busy};
  const std::size_t count = std::min(room_, bytes.size());
  taken.append(bytes.substr(0, count));
  room_ -= count;
  return {Answer::Taken, count};
}

std::optional<std::string> FakeFileSystem::findFile(std::string_view name) {
  if (files.count(std::string(name)) == 0) return std::nullopt;
  return std::string(name);
}

FileError FakeFileSystem::readWholeFile(const std::string& name, std::string& contents) {
  if (failRead != FileError::None) return failRead;
  const auto found = files.find(name);
  if (found == files.end()) return FileError::NotFound;
  contents = found->second;
  return FileError::None;
}

FileError FakeFileSystem::openResultsFile(std::string_view name) {
  if (failOpen != FileError::None) return failOpen;
  resultsName_ = std::string(name);
  resultsBytes_.clear();
  return FileError::None;
}

FileError FakeFileSystem::writeResultsFile(std::string_view bytes) {
  if (failWrite != FileError::None) {
    resultsName_.reset();
    return failWrite;
  }
  resultsBytes_.append(bytes);
  return FileError::None;
}

FileError FakeFileSystem::closeResultsFile() {
  if (failClose != FileError::None) {
    resultsName_.reset();
    return failClose;
  }
  if (resultsName_) files[*resultsName_] = resultsBytes_;
  resultsName_.reset();
  return FileError::None;
}

void FakeFileSystem::beginResultsFiles(std::vector<ResultsFileText> texts) {
  for (ResultsFileText& text : texts) begun_.push_back(std::move(text));
}

ResultsFilesAnswer FakeFileSystem::finishResultsFiles() {
  std::vector<ResultsFileText> texts = std::move(begun_);
  begun_.clear();
  for (FileError failure : {failOpen, failWrite, failClose}) {
    if (failure != FileError::None) return {failure, 0};
  }
  for (const ResultsFileText& text : texts) files[text.name] = text.bytes;
  return {};
}

void FakeFileSystem::discardUnfinishedFiles() {
  discarded = true;
  resultsName_.reset();
}

ExecFailure FakeLoader::replaceProcess(const std::string& fileName) {
  attempted = fileName;
  if (!failWith) throw ProgramReplaced{fileName};
  return *failWith;
}

ExecFailure FakeLoader::replaceProcessAt(const std::string& path, const std::string&) {
  return replaceProcess(path);
}

std::optional<std::string> FakeLoader::installedProgram(std::string_view name) {
  const auto found = installed.find(std::string(name));
  if (found == installed.end()) return std::nullopt;
  return found->second;
}

FileError FakeFileSystem::createSymbolicLink(const std::string& target,
                                             const std::string& linkName) {
  if (files.count(linkName) > 0) return FileError::BadFileName;
  links[linkName] = target;
  files[linkName] = "";
  return FileError::None;
}

void FakeLoader::endProcess(int status) { throw ProgramEnded{status}; }

}  // namespace platform
