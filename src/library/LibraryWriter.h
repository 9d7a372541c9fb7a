#pragma once
// Writes the user's library files behind the window: a library holding the
// longest shapes takes a large part of a second to write, too long to hold up
// a frame. The files are copied when a write is asked for, written on a thread
// of this object's own, and what failed is logged on the asking thread when it
// next looks, since the log is the main thread's alone.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "library/ObjectLibrary.h"

class LibraryWriter {
 public:
  LibraryWriter() = default;
  // Waits until every write asked for is done: each holds the user's work.
  ~LibraryWriter();
  LibraryWriter(const LibraryWriter&) = delete;
  LibraryWriter& operator=(const LibraryWriter&) = delete;

  // Copies what `library`'s SaveUserObjs writes and has it written. A write
  // asked for while another waits replaces it, as it holds everything newer.
  void Request(const ObjectLibrary& library);
  // Logs at ERROR why each write finished since the last look failed; true
  // when none did.
  bool ReportFinished();
  // Waits until every write asked for is done, then reports as ReportFinished.
  bool Finish();
  // Whether a write asked for is not done yet.
  bool Busy();

 private:
  using Files = std::vector<ObjectLibrary::OwnerFile>;
  // False when no thread could be started; the files are then written at once.
  bool StartThread();
  void WriteQueued();
  void WaitUntilIdle();

  std::mutex mutex_;
  std::condition_variable queued_or_stopping_;
  std::condition_variable idle_;
  std::optional<Files> queued_;
  std::vector<Files> stale_;  // replaced before they were written, freed by the thread
  bool writing_ = false;
  bool stopping_ = false;
  std::vector<std::string> failures_;  // of finished writes, not yet logged
  std::thread thread_;                 // started by the first request
};
