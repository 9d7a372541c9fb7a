#pragma once
// The parameter values a pulse program starts each compile from: those it had
// after its parse, with the values set from outside since then. What a compile
// writes (assignments, loop counters, list values, the system's exports) never
// reaches the next compile, so the same program gives the same timeline each time.
#include <optional>

#include "jcampdx/Ldrset.h"

namespace ppg {

class StartValues {
 public:
  // The parse has given every variable its value: these are the start values.
  void take(const jcampdx::Ldrset& parameters);
  // Puts the start values back into `parameters`, keeping the records that
  // were changed from outside since the last take or compile.
  void restore(jcampdx::Ldrset& parameters);
  // A compile ended with `parameters` as it left them.
  void compiled(const jcampdx::Ldrset& parameters);

 private:
  std::optional<jcampdx::Ldrset> _start;
  // The parameters as the last take or compile left them: a record that differs
  // from its copy here was set from outside.
  std::optional<jcampdx::Ldrset> _left;
};

}  // namespace ppg
