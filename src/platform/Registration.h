// Registration that static libraries would otherwise drop: the sequence kinds of
// the library's factory, the shaped-pulse class and the workspace check the
// library applies to what it stores. Start-up calls it once.
#pragma once

void RegisterProgramKinds();
