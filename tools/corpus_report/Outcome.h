#pragma once
// What reading one file came to, as the corpus report prints it.
#include <string>

namespace corpus {

enum class Status {
  Loaded,     // read (or compiled) as a whole
  Stopped,    // stopped at a named statement the simulation does not carry out
  Refused,    // refused with an error that names its line
  Unlocated,  // failed with no line to show for it
};

struct Outcome {
  Status status = Status::Unlocated;
  std::string detail;       // what was read, for a file that loaded
  std::string first_error;  // the first error, with its line where it has one
  // Pulse programs: how far the program came.
  bool parsed = false;
  bool compiled = false;
};

// A failure is located when its message begins with the line that holds the fault.
inline Outcome failure(const std::string& error) {
  const bool located = error.rfind("Line:", 0) == 0 && error.size() > 5 && error[5] >= '0' && error[5] <= '9';
  return {located ? Status::Refused : Status::Unlocated, "", error.empty() ? "no error message" : error};
}

inline const char* statusName(Status status) {
  switch (status) {
    case Status::Loaded:
      return "loaded";
    case Status::Stopped:
      return "stopped";
    case Status::Refused:
      return "refused";
    case Status::Unlocated:
      return "unlocated";
  }
  return "?";
}

}  // namespace corpus
