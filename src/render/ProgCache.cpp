#include "render/ProgCache.h"

#include <cassert>
#include <functional>

#include "foundation/debugx.h"

uint64_t ProgCache::tagOf(std::string const& text) {
  return static_cast<uint64_t>(std::hash<std::string>{}(text)) + 1u;
}

bool ProgCache::lookup(std::string const& text, uint64_t& tag) const {
  tag = tagOf(text);
  const bool found = _progs.count(tag) != 0;
  if (found)
    QVLOG(INFO2, "found a  tag: ", tag, "\n");
  else
    QVLOG(INFO2, " no such tag: ", tag, "\n");
  return found;
}

GLuint ProgCache::get(uint64_t tag) const {
  assert(_progs.count(tag));
  const auto it = _progs.find(tag);
  return it == _progs.end() ? 0 : it->second;
}

void ProgCache::store(uint64_t tag, GLuint program) {
  assert(!_progs.count(tag));
  _progs.emplace(tag, program);
}
