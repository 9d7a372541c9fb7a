#pragma once
// Linked GL programs filed under a 64-bit tag of their program text, so every actor
// with the same text shares one program for the whole run. Entries are never removed
// and the cache never deletes a program.
#include <cstdint>
#include <map>
#include <string>

#include "render/GLHeaders.h"

class ProgCache {
 public:
  // Writes the text's tag and answers whether a program is stored under it.
  bool lookup(std::string const& text, uint64_t& tag) const;
  GLuint get(uint64_t tag) const;
  void store(uint64_t tag, GLuint program);

  static uint64_t tagOf(std::string const& text);

 private:
  std::map<uint64_t, GLuint> _progs;
};
