// Fragment stage of the vertex- and texture-evaluated droplets; it follows their
// generated vertex stage, which defines M_PI and passes the eye-space normal and
// the unit phase vector of f. Adds nothing to the vertex stage.
#ifdef COMPILEFS
#ifdef GL3
#define varying in
#define texture2D texture
out vec4 fragColor;
#endif

uniform sampler2D phaseColorTex;
uniform float alpha;
varying highp vec3 eyeNormal;
varying highp vec2 value;

// Texel i of the phase texture holds the colour of the angle 2*pi*i/255 - pi; read
// at texel centres so that neighbouring phases never blend across the +-pi seam.
vec3 phaseColor(vec2 phase) {
  float angle = atan(phase.y, phase.x);
  float texel = (angle + M_PI) * (255.0 / (2.0 * M_PI));
  return texture2D(phaseColorTex, vec2((texel + 0.5) / 256.0, 0.5)).rgb;
}

void main() {
  vec3 n = normalize(eyeNormal);
  // A head light slightly above the eye: faces toward the viewer are brightest, and
  // a small highlight shows the curvature without washing out the phase colour.
  vec3 light = normalize(vec3(0.3, 0.4, 1.0));
  float diffuse = max(dot(n, light), 0.0);
  float specular = pow(max(dot(reflect(-light, n), vec3(0.0, 0.0, 1.0)), 0.0), 24.0);
  vec3 base = phaseColor(value);
  vec3 color = base * (0.3 + 0.7 * diffuse) + vec3(0.25 * specular);
  fragColor = vec4(min(color, vec3(1.0)), alpha);
}
#endif
