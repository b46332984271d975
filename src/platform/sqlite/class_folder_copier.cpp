#include "platform/sqlite/class_folder_copier.h"

#include <iostream>
#include <utility>

namespace tavrin {

std::string fileNamePart(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool keep = u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '\'' || c == '.' ||
                      c == '_';
    out += keep ? c : '_';
  }
  while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(0, 1);
  if (out.size() > 60) {
    out.resize(60);
    // Never cut a UTF-8 character in two.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
  }
  return out.empty() ? "unknown" : out;
}

ClassFolderCopier::ClassFolderCopier(std::string folder, std::string computer, Notice notice,
                                     std::chrono::milliseconds retry)
    : folder_(std::move(folder)),
      computer_(std::move(computer)),
      notice_(std::move(notice)),
      retry_(retry) {
  worker_ = std::thread([this] { run(); });
}

ClassFolderCopier::~ClassFolderCopier() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void ClassFolderCopier::setLearner(const std::string& historyPath, const std::string& learnerName) {
  std::lock_guard<std::mutex> lock(mutex_);
  historyPath_ = historyPath;
  learnerName_ = learnerName;
}

void ClassFolderCopier::requestCopy() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = true;
  }
  wake_.notify_all();
}

std::string ClassFolderCopier::takeLearnerNotice() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(learnerNotice_, std::string());
}

std::string ClassFolderCopier::copyFileName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fileNamePart(learnerName_) + "@" + fileNamePart(computer_) + ".sqlite3";
}

bool ClassFolderCopier::waitUntilSettled(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  settled_.wait_for(lock, limit, [this] { return (!wanted_ || failing_) && !copying_; });
  return !wanted_ && !copying_;
}

void ClassFolderCopier::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    if (!wanted_) {
      wake_.wait(lock, [this] { return stop_ || wanted_; });
      continue;
    }
    copying_ = true;
    wanted_ = false;
    const std::string source = historyPath_;
    const std::string name =
        fileNamePart(learnerName_) + "@" + fileNamePart(computer_) + ".sqlite3";
    lock.unlock();
    const CopyOutcome outcome = copyHistoryInto(source, folder_, name);
    lock.lock();
    copying_ = false;
    if (outcome.result == CopyResult::kCopied || outcome.result == CopyResult::kNothingYet) {
      failing_ = false;
    } else {
      // Asked for again: the copy is made once the folder is back.
      wanted_ = true;
      if (!failing_) {
        failing_ = true;
        const std::string line = "tavrin: " + outcome.why +
                                 "; the history is kept on this computer and copied when the "
                                 "class folder can be reached";
        if (notice_)
          notice_(line);
        else
          std::cerr << line << std::endl;
        learnerNotice_ = outcome.result == CopyResult::kFolderGone
                             ? "The class folder cannot be reached. Your results are kept on "
                               "this computer, and copied there later."
                             : "The class folder is full or cannot be written. Your results are "
                               "kept on this computer, and copied there later.";
      }
      settled_.notify_all();
      // Tried again after a while, or at once when another result asks.
      wanted_ = false;
      wake_.wait_for(lock, retry_, [this] { return stop_ || wanted_; });
      wanted_ = true;
      continue;
    }
    settled_.notify_all();
  }
}

}  // namespace tavrin
