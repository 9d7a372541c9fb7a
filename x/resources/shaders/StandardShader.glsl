// Lines, triangle meshes, text labels and tubes. Both stages; the program text in
// front defines COMPILEVS or COMPILEFS and HASATTRIB_/HASUNIFORM_ for what the
// actor supplies, so one file serves plain, lit and textured geometry.

#ifdef COMPILEVS
in vec3 position;
#ifdef HASATTRIB_normal
in vec3 normal;
#endif
#ifdef HASATTRIB_color
in vec4 color;
#endif
#ifdef HASATTRIB_texCoord
in vec2 texCoord;
#endif

uniform mat4 MVPMatrix;
#ifdef HASUNIFORM_normalMatrix
uniform mat3 normalMatrix;
#endif

out vec4 vColor;
out vec2 vTexCoord;
out float vLight;

void main() {
  gl_Position = MVPMatrix * vec4(position, 1.0);
#ifdef HASATTRIB_color
  vColor = color;
#else
  vColor = vec4(1.0);
#endif
#ifdef HASATTRIB_texCoord
  vTexCoord = texCoord;
#else
  vTexCoord = vec2(0.0);
#endif
  vLight = 1.0;
#if defined(HASUNIFORM_normalMatrix) && defined(HASATTRIB_normal)
  // A light at the eye plus ambient: faces toward the viewer are brightest.
  vec3 n = normalMatrix * normal;
  float len = length(n);
  if (len > 0.0) vLight = 0.35 + 0.65 * max(n.z / len, 0.0);
#endif
}
#endif

#ifdef COMPILEFS
in vec4 vColor;
in vec2 vTexCoord;
in float vLight;
out vec4 fragColor;

#ifdef HASUNIFORM_tex
uniform sampler2D tex;
#endif

void main() {
  vec4 c = vColor;
#ifdef HASUNIFORM_tex
  // Glyph atlases hold the coverage in all four channels.
  c *= texture(tex, vTexCoord);
  // Empty texels of a glyph's quad must not hide what lies behind the text.
  if (c.a < 1.0 / 255.0) discard;
#endif
  fragColor = vec4(c.rgb * vLight, c.a);
}
#endif
