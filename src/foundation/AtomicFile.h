#pragma once
// Replacing files so that nothing is lost: the old content stays whole until
// the new one is on disk, and a file set aside never overwrites an earlier one.
#include <string>

namespace atomic_file {

// Temporary files are named "<target>.quorvane-tmp-<pid>-<n>" beside their
// target: a name no user would choose, saying which process writes it.
inline constexpr char kTempInfix[] = ".quorvane-tmp-";

// Writes bytes to a temporary file beside path, flushes it to disk and renames
// it over path, so readers see either the old or the new file whole. The file
// keeps its permissions; through a symbolic link the link's target is replaced
// (created, when the link dangles), and the link stays. A target that is not a
// regular file (a device, fifo or directory), that nobody may write or that is
// a loop of links is refused. On failure returns false with a readable reason
// in error (which callers put after the file's name); path is untouched.
bool replace(const std::string& path, const std::string& bytes, std::string& error);

// Whether replace can make its temporary file beside path (a folder may be
// read-only whatever its mode says: a read-only file system, or /proc even for
// root): makes one and removes it. On false, error holds the system's reason.
bool canWriteBeside(const std::string& path, std::string& error);

// What a reader does with a user's file it cannot use: set it aside, so that the
// next save does not replace it, or leave it as it is in a run that saves nothing.
enum class Unreadable { SetAside, LeaveInPlace };

// Renames path to the first free name of "<path><suffix>", "<path><suffix>-1", ...;
// newPath receives the name chosen.
bool moveAside(const std::string& path, const std::string& suffix, std::string& newPath, std::string& error);

// Removes the temporary files of path (beside the file a link points to) that an
// interrupted replace left behind: regular files of exactly the name pattern
// above whose process has ended. A replace also holds a lock on its temporary
// file while it writes, so one still being written is kept whatever its name
// says. Returns how many were removed.
int removeLeftovers(const std::string& path);

}  // namespace atomic_file
