// Shader-evaluated droplets. In front of this file the renderer defines one name per
// term it shows ("#define S10 vec2(coef_re[0].y, coef_im[0].y)"): the term's
// complex coefficient. Terms left undefined contribute nothing.
#ifndef M_PI
#define M_PI 3.1415926535897932384626433832795
#endif

#ifdef COMPILEVS
in vec2 posA;  // x = phi, y = theta
uniform mat3 NMatrix;
#ifdef INSTANCED
// Many droplets in one draw: instance i reads row instanceBase + i of the instance
// texture, 13 texels (matrix columns, real and imaginary coefficients, opacity).
uniform sampler2D instances;
uniform int instanceBase;
mat4 MVPMatrix;
vec4 coef_re[4];
vec4 coef_im[4];
flat out float instanceAlpha;
#else
uniform mat4 MVPMatrix;
uniform vec4 coef_re[4];
uniform vec4 coef_im[4];
#endif
out vec3 eyeNormal;
out vec2 value;

vec3 direction(vec2 phith) {
  float st = sin(phith.y);
  return vec3(st * cos(phith.x), st * sin(phith.x), cos(phith.y));
}

// f at the unit vector d: the sum of the defined terms' coefficients times Y_lm(d).
vec2 evalF(vec3 d) {
  float x = d.x, y = d.y, z = d.z;
  float x2 = x * x, y2 = y * y, z2 = z * z;
  vec2 f = vec2(0.0);
#ifdef S00
  f += S00 * 0.282094792;
#endif
#ifdef S11m
  f += S11m * (0.488602512 * y);
#endif
#ifdef S10
  f += S10 * (0.488602512 * z);
#endif
#ifdef S11p
  f += S11p * (0.488602512 * x);
#endif
#ifdef S22m
  f += S22m * (1.092548431 * x * y);
#endif
#ifdef S21m
  f += S21m * (1.092548431 * y * z);
#endif
#ifdef S20
  f += S20 * (0.315391565 * (2.0 * z2 - x2 - y2));
#endif
#ifdef S21p
  f += S21p * (1.092548431 * z * x);
#endif
#ifdef S22p
  f += S22p * (0.546274215 * (x2 - y2));
#endif
#ifdef S33m
  f += S33m * (0.590043590 * (3.0 * x2 - y2) * y);
#endif
#ifdef S32m
  f += S32m * (2.890611442 * x * y * z);
#endif
#ifdef S31m
  f += S31m * (0.457045799 * y * (4.0 * z2 - x2 - y2));
#endif
#ifdef S30
  f += S30 * (0.373176333 * z * (2.0 * z2 - 3.0 * x2 - 3.0 * y2));
#endif
#ifdef S31p
  f += S31p * (0.457045799 * x * (4.0 * z2 - x2 - y2));
#endif
#ifdef S32p
  f += S32p * (1.445305721 * (x2 - y2) * z);
#endif
#ifdef S33p
  f += S33p * (0.590043590 * (x2 - 3.0 * y2) * x);
#endif
  return f;
}

void main() {
#ifdef INSTANCED
  int row = instanceBase + gl_InstanceID;
  MVPMatrix = mat4(texelFetch(instances, ivec2(0, row), 0), texelFetch(instances, ivec2(1, row), 0),
                   texelFetch(instances, ivec2(2, row), 0), texelFetch(instances, ivec2(3, row), 0));
  for (int k = 0; k < 4; ++k) {
    coef_re[k] = texelFetch(instances, ivec2(4 + k, row), 0);
    coef_im[k] = texelFetch(instances, ivec2(8 + k, row), 0);
  }
  instanceAlpha = texelFetch(instances, ivec2(12, row), 0).x;
#endif
  // Neighbours a small step further in theta and in phi give the outward normal.
  const float epsilon = 0.002;
  vec3 dA = direction(posA);
  vec3 dB = direction(posA + vec2(0.0, epsilon));
  vec3 dC = direction(posA + vec2(epsilon, 0.0));
  vec2 fA = evalF(dA);
  vec3 posR = dA * length(fA);
  vec3 pos1 = dB * length(evalF(dB));
  vec3 pos2 = dC * length(evalF(dC));
  vec3 normal = normalize(cross(pos1 - posR, pos2 - posR));
  eyeNormal = normalize(NMatrix * normal);
  gl_Position = MVPMatrix * vec4(posR, 1.0);
  value = normalize(fA);
}
#endif

#ifdef COMPILEFS
in vec3 eyeNormal;
in vec2 value;
uniform sampler2D phaseColorTex;
#ifdef INSTANCED
flat in float instanceAlpha;
#define alpha instanceAlpha
#else
uniform float alpha;
#endif
out vec4 fragColor;

// Texel i of the phase texture holds the colour of the angle 2*pi*i/255 - pi.
vec3 phaseColor(vec2 phase) {
  float angle = atan(phase.y, phase.x);
  float texel = (angle + M_PI) * (255.0 / (2.0 * M_PI));
  return texture(phaseColorTex, vec2((texel + 0.5) / 256.0, 0.5)).rgb;
}

void main() {
  // The same head light as the other droplet renderers, so all three look alike.
  vec3 n = normalize(eyeNormal);
  vec3 light = normalize(vec3(0.3, 0.4, 1.0));
  float diffuse = max(dot(n, light), 0.0);
  float specular = pow(max(dot(reflect(-light, n), vec3(0.0, 0.0, 1.0)), 0.0), 24.0);
  vec3 color = phaseColor(value) * (0.3 + 0.7 * diffuse) + vec3(0.25 * specular);
  fragColor = vec4(min(color, vec3(1.0)), alpha);
}
#endif
