#include "GLTestWindow.h"

#include "support/SourceResources.h"

namespace tbgltest {
namespace {

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new testsupport::SourceResourceRoot);

}  // namespace
}  // namespace tbgltest
