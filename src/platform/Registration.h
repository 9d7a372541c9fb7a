// Registration that static libraries would otherwise drop: the sequence kinds of
// the library's factory and the shaped-pulse class. Start-up calls it once.
#pragma once

void RegisterProgramKinds();
