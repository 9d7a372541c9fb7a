#include "render/ResourcePath.h"

#include "tb/tb_system.h"

std::string resource_path(std::string const& relative) {
  if (!relative.empty() && relative.front() == '/') return relative;
  return tb::TBSystem::GetRoot() + relative;
}
