// Arrows and cylinders: one colour, shaded from the local position and the shape
// attribute arrAtt = (slope, 1) on walls (slope 1600) and cones, (-1, 0) on discs.

#ifdef COMPILEVS
in vec3 position;
in vec2 arrAtt;
uniform mat4 MVPMatrix;
out vec3 vLocal;
out vec2 vShape;

void main() {
  gl_Position = MVPMatrix * vec4(position, 1.0);
  vLocal = position;
  vShape = arrAtt;
}
#endif

#ifdef COMPILEFS
in vec3 vLocal;
in vec2 vShape;
uniform mat3 normalMatrix;
uniform vec4 color;
out vec4 fragColor;

void main() {
  vec3 n;
  if (vShape.y > 0.5) {
    // Round surfaces: radial direction tilted up by 1/slope (a wall barely at all).
    float r = length(vLocal.xy);
    vec2 radial = r > 0.0 ? vLocal.xy / r : vec2(0.0);
    n = vec3(radial, 1.0 / max(vShape.x, 1e-3));
  } else {
    // Flat discs: the face normal, which points toward the viewer on a front face.
    n = cross(dFdx(vLocal), dFdy(vLocal));
  }
  n = normalMatrix * n;
  float len = length(n);
  n = len > 0.0 ? n / len : vec3(0.0, 0.0, 1.0);
  // Only front faces reach here (culling), so a disc faces the viewer.
  if (vShape.y <= 0.5 && n.z < 0.0) n = -n;
  vec3 key = normalize(vec3(0.3, 0.5, 1.0));
  float diffuse = max(dot(n, key), 0.0);
  float specular = pow(max(dot(reflect(-key, n), vec3(0.0, 0.0, 1.0)), 0.0), 24.0);
  vec3 shade = color.rgb * (0.3 + 0.7 * diffuse) + vec3(0.25 * specular);
  fragColor = vec4(min(shade, vec3(1.0)), color.a);
}
#endif
