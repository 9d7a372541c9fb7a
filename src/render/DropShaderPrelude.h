#pragma once
// What both droplet shader programs share: the fragment stage's file, the opening of
// the vertex stage (pi, the GL3 spellings of the older keywords, the uniforms every
// droplet program sets), and the names of a coefficient vector's components.

inline constexpr const char* kDropFragmentFile = "x/resources/shaders/Shader0.glsl";

inline constexpr const char* kDropShaderPrelude =
    "\n#define M_PI          (3.1415926535897932384626433832795)\n#ifdef COMPILEVS\n\n#ifdef GL3\n"
    "#define varying out\n#define attribute in\n#define texture2D texture\n#endif\n// precision highp float;\n"
    "uniform mat4 MVPMatrix;\nuniform mat3 NMatrix;\nuniform vec4 coef_re[4];\nuniform vec4 coef_im[4];\n";

// Coefficient p sits in component p % 4 of vector p / 4.
inline constexpr const char* kDropCoefficientComponents = "xyzw";
