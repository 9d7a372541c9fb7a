#pragma once
// The program runner lives in foundation, where the file utilities use it too.
#include "foundation/ProcessRunner.h"
