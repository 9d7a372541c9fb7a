#include "foundation/FolderClaim.h"

#include <fcntl.h>
#include <sys/file.h>

FolderClaim::FolderClaim(const std::string& folder)
    // Close-on-exec: a helper program must not hold the claim past this process.
    : _folder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (_folder.get() < 0) {
    _failure = errnoText("open");
    return;
  }
  int locked = 0;
  do {
    locked = ::flock(_folder.get(), LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked == 0) {
    _outcome = Outcome::Claimed;
  } else if (errno == EWOULDBLOCK) {
    _outcome = Outcome::InUse;
  } else {
    _failure = errnoText("flock");
  }
}
