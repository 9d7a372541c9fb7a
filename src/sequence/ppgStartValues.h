#pragma once
// The parameter values a pulse program starts each compile from: those it had
// after its parse, with the values set from outside since then. What a compile
// writes (assignments, loop counters, list values, the system's exports) never
// reaches the next compile, so the same program gives the same timeline each time.
// Nor does what a parse stands in for a variable without value reach the next
// parse: each parse finds such a variable unset, as the first one did.
#include <optional>

#include "jcampdx/Ldrset.h"

namespace ppg {

class StartValues {
 public:
  // A parse begins: `parameters` become those the last parse found, with the
  // records changed from outside since.
  void beginParse(jcampdx::Ldrset& parameters);
  // The parse has given every variable its value: these are the start values.
  void take(const jcampdx::Ldrset& parameters);
  // Puts the start values back into `parameters`, keeping the records that
  // were changed from outside since the last take or compile.
  void restore(jcampdx::Ldrset& parameters);
  // A compile ended with `parameters` as it left them.
  void compiled(const jcampdx::Ldrset& parameters);

 private:
  // Copies into `base` each record of `parameters` changed from outside, then
  // makes `parameters` what `base` holds.
  void keepOutsideChanges(jcampdx::Ldrset& base, jcampdx::Ldrset& parameters);

  // The parameters as the last parse found them, before it stood in for any.
  std::optional<jcampdx::Ldrset> _found;
  std::optional<jcampdx::Ldrset> _start;
  // The parameters as the last of these operations left them: a record that
  // differs from its copy here was set from outside.
  std::optional<jcampdx::Ldrset> _left;
};

}  // namespace ppg
