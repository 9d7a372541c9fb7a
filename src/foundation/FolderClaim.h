// One running program at a time writes a folder of the user's files. The claim is
// an advisory lock that the kernel holds for the process: it ends with the process
// however that ends (a kill or a crash included), so a stale claim never blocks a
// later start, and no lock file is left to outlive its program.
#pragma once
#include <string>

#include "foundation/FileDescriptor.h"

class FolderClaim {
 public:
  enum class Outcome {
    Claimed,      // this process holds the folder until the claim goes
    InUse,        // another running process holds it
    Unsupported,  // the folder or its file system takes no lock; nothing is held
  };

  explicit FolderClaim(const std::string& folder);
  FolderClaim(const FolderClaim&) = delete;
  FolderClaim& operator=(const FolderClaim&) = delete;

  Outcome outcome() const { return _outcome; }
  // Why an Unsupported claim failed, for the log.
  const std::string& failure() const { return _failure; }

 private:
  FileDescriptor _folder;
  Outcome _outcome = Outcome::Unsupported;
  std::string _failure;
};
