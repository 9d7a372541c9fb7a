// The main window's detail text and time field, built from plain inputs.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class Sequence;

struct DetailInputs {
  bool magnetization_only = false;
  // Why the current sequence stopped (parse or compile); shown whatever else is.
  std::string sequence_failure;
  bool show_details = false;
  std::string schema;
  std::string separation;
  std::string workspace;
  std::string sequence = "-";
  bool modified = false;
  bool ideal_pulses = true;
  std::string description;
  double rate = 0.125;
  std::string hamiltonian;
  std::string rho0;
  int debug_level = 0;
  std::map<std::string, uint64_t> counters;
};

std::string BuildDetailText(const DetailInputs& in);
// "%.3f s / %.3f s " of the tick and the longest frame, in seconds.
std::string TimeFieldText(uint64_t tick, uint64_t max_frame_ticks);
// 10000 times the tick's fraction of the longest frame; 0 for an empty frame.
double TimeFraction(uint64_t tick, uint64_t max_frame_ticks);
// The tick at a "CTimeFrac" value; 0 for values that are not finite or negative.
uint64_t TickAtFraction(double fraction, uint64_t max_frame_ticks);
// The description of a library object; empty when it has none or cannot be read.
std::string SafeDescription(const std::string& fullname);
// Integer base-2 logarithm truncated toward zero.
int RateExponent(double rate);

std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& texts);
// A sequence's errors as one log line: the list as the operator above writes it,
// ended by a newline however its last message ends.
std::string ErrorsLogLine(const std::vector<std::string>& errors);
