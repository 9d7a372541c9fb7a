#include "library/LibraryWriter.h"

#include <system_error>
#include <utility>

#include "foundation/debugx.h"

LibraryWriter::~LibraryWriter() {
  WaitUntilIdle();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_or_stopping_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void LibraryWriter::Request(const ObjectLibrary& library) {
  if (!StartThread()) {
    library.SaveUserObjs();
    return;
  }
  Files files = library.UserFiles();
  if (files.empty()) return;
  for (const ObjectLibrary::OwnerFile& file : files)
    if (!file.source.save_blocked) QVLOG(INFO, "Writing objects to '", file.source.path, "'\n");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The thread frees a copy it will not write: freeing a large one here would hold up the window.
    if (queued_) stale_.push_back(std::move(*queued_));
    queued_ = std::move(files);
  }
  queued_or_stopping_.notify_one();
}

bool LibraryWriter::StartThread() {
  if (thread_.joinable()) return true;
  try {
    thread_ = std::thread([this] { WriteQueued(); });
    return true;
  } catch (const std::system_error& e) {
    QVLOG(WARN, "Unable to write the library behind the window, writing it now: ", e.what(), "\n");
    return false;
  }
}

void LibraryWriter::WriteQueued() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_or_stopping_.wait(lock, [this] { return queued_ || stopping_; });
    if (!queued_) return;  // stopping, with nothing left to write
    Files files = std::move(*queued_);
    queued_.reset();
    std::vector<Files> stale = std::move(stale_);
    stale_.clear();
    writing_ = true;
    lock.unlock();
    stale.clear();
    std::vector<std::string> failures;
    for (const ObjectLibrary::OwnerFile& file : files) {
      std::string failure = file.Write();
      if (!failure.empty()) failures.push_back(std::move(failure));
    }
    files.clear();
    lock.lock();
    for (std::string& failure : failures) failures_.push_back(std::move(failure));
    writing_ = false;
    if (!queued_) idle_.notify_all();
  }
}

bool LibraryWriter::ReportFinished() {
  std::vector<std::string> failures;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    failures.swap(failures_);
  }
  for (const std::string& failure : failures) QVLOG(ERROR, failure);
  return failures.empty();
}

void LibraryWriter::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return !queued_ && !writing_; });
}

bool LibraryWriter::Finish() {
  WaitUntilIdle();
  return ReportFinished();
}

bool LibraryWriter::Busy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queued_ || writing_;
}
