#pragma once
// The shader files the primitive actors draw with, read whole on each set-up.
#include <string>

inline constexpr const char* kStandardShaderFile = "x/resources/shaders/StandardShader.glsl";
inline constexpr const char* kArrowShaderFile = "x/resources/shaders/ArrowShader.glsl";

// The file's text under the resource root; empty (after a WARN) when unreadable.
std::string readShaderSource(const char* relative);
