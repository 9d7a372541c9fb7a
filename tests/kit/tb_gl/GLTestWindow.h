// The toolkit GL tests' view of the shared test machinery: the hidden GL
// context and an off-screen target addressed from the top-left.
#pragma once
#include <gtest/gtest.h>

#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "tb_gl_headers.h"

namespace tbgltest {

using testsupport::OffscreenTarget;
using testsupport::Pixel;

}  // namespace tbgltest
