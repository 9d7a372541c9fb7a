#pragma once
// Strict UTF-8 decoding for walking text one code point at a time. Lives with the
// text actors (the lowest layer that needs it); the platform layer uses it too.
#include <cstdint>

// Decodes one code point and advances p past it. Malformed or overlong sequences,
// surrogates and values above U+10FFFF give 0xFFFFFFFF and leave p unchanged.
uint32_t getUTF8Next(char const*& p);
