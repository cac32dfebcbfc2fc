/*
 * Holds the GLSL sources for drawing meshes, quads and full-screen passes, and pairs most of them
 * into named programs. Data reaches them in two ways: some vertex shaders transform positions by a
 * uniform matrix, while the batch and run ones take clip-space vertices that carry their own
 * colours. A vertex and fragment shader that are paired must agree on the names, types and flat
 * qualifiers of what passes between them.
 */
#include "BuiltinShaders.h"

namespace zg::gl {

// iModel is a mat4 and so fills locations 3 to 6, which is why iColor sits at 7. The 1e-12 floor
// keeps an axis scaled to zero from dividing by zero. vNormal leaves here at any length;
// MeshFragment normalizes it.
const char* const BuiltinShaders::MeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
// One colour per instance: nothing to interpolate, which a software renderer
// would otherwise set up for every triangle.
flat out vec4 vColor;
void main() {
    mat3 m = mat3(iModel);
    // The inverse transpose of rotation times scale, without an inverse per vertex.
    vec3 s = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
    vNormal = m * (aNormal / s);
    vColor = iColor;
    gl_Position = uViewProj * (iModel * vec4(aPosition, 1.0));
}
)";

// Flat faces (a cube's, a plane's): a triangle's three normals are one, so
// the light worked out at a vertex is what every pixel of it would work out,
// and the pixels only copy it.
const char* const BuiltinShaders::FacetedVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
flat out vec4 vColor;
void main() {
    mat3 m = mat3(iModel);
    vec3 s = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
    vec3 normal = m * (aNormal / s);
    float d = max(dot(normalize(normal), -uLightDir), 0.0);
    vColor = vec4(iColor.rgb * (uAmbient + uLightColor * d), iColor.a);
    gl_Position = uViewProj * (iModel * vec4(aPosition, 1.0));
}
)";

// vColor is already lit and comes from a single vertex of the triangle, so this is right only
// where the three normals agree.
const char* const BuiltinShaders::FacetedFragment = R"(
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// No matrix is applied here, so aNormal must already be in the space of uLightDir. aClip keeps its
// w, and the perspective division still follows.
const char* const BuiltinShaders::BatchVertex = R"(
layout(location = 0) in vec4 aClip;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
out vec3 vNormal;
flat out vec4 vColor;
void main() {
    vNormal = aNormal;
    vColor = aColor;
    gl_Position = aClip;
}
)";

// Shared by MeshVertex and BatchVertex, so both must write the same two outputs. uLightDir points
// the way the light travels, hence the minus: light going down (0, -1, 0) on a normal of (0, 1, 0)
// gives d = 1. Faces turned away get 0 and keep only the ambient part; alpha is not lit.
const char* const BuiltinShaders::MeshFragment = R"(
in vec3 vNormal;
flat in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    float d = max(dot(normalize(vNormal), -uLightDir), 0.0);
    fragColor = vec4(vColor.rgb * (uAmbient + uLightColor * d), vColor.a);
}
)";

const char* const BuiltinShaders::QuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform vec4 uUvRect;
out vec2 vUv;
void main() {
    vUv = mix(uUvRect.xy, uUvRect.zw, aUv);
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// The limit lies just above 1/255 (about 0.0039), so an alpha of one 8-bit step is dropped and two
// steps are kept. Discarded pixels write no depth either.
const char* const BuiltinShaders::QuadFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * uColor;
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// Without the discard, a software renderer may treat the quad as covering
// what is under it.
const char* const BuiltinShaders::QuadOpaqueFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * uColor;
}
)";

// Takes no uv, since its fragment shader samples nothing.
const char* const BuiltinShaders::FlatVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uMvp;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// The picture's one colour, tinted as the textured quad tints its samples.
const char* const BuiltinShaders::FlatFragment = R"(
uniform vec4 uTexel;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uTexel * uColor;
}
)";

// The colours are flat so that a pixel gets the quad's values exactly, as
// from a uniform; the uv is mixed per vertex as QuadVertex mixes it.
const char* const BuiltinShaders::QuadRunVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aUvRect;
layout(location = 3) in vec4 aColor;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    vUv = mix(aUvRect.xy, aUvRect.zw, aCorner);
    vColor = aColor;
    gl_Position = aPosition;
}
)";

// Keeps the same alpha limit as QuadFragment, so a quad looks the same drawn alone or in a run.
const char* const BuiltinShaders::QuadRunFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// Alpha is not forced to 1: it is still texture times tint.
const char* const BuiltinShaders::QuadRunOpaqueFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// The attributes at 0 and 3 match QuadRunVertex; aTexel takes the place of the texture and uv.
const char* const BuiltinShaders::FlatRunVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aTexel;
flat out vec4 vColor;
flat out vec4 vTexel;
void main() {
    vColor = aColor;
    vTexel = aTexel;
    gl_Position = aPosition;
}
)";

const char* const BuiltinShaders::FlatRunFragment = R"(
flat in vec4 vColor;
flat in vec4 vTexel;
out vec4 fragColor;
void main() {
    fragColor = vTexel * vColor;
}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so clip corners (-1,-1),
// (3,-1) and (-1,3). The triangle reaches past the target, and uv is exactly 1 where clip space
// reaches 1.
const char* const BuiltinShaders::FullScreenVertex = R"(
out vec2 uv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built on the first call and then shared, so the reference stays valid. The faceted pair and
// FullScreenVertex are not in the list.
const std::vector<BuiltinShaders::Program>& BuiltinShaders::Programs() {
    static const std::vector<Program> programs = {
        {"mesh", MeshVertex, MeshFragment},
        {"batch", BatchVertex, MeshFragment},
        {"quad", QuadVertex, QuadFragment},
        {"opaque quad", QuadVertex, QuadOpaqueFragment},
        {"flat quad", FlatVertex, FlatFragment},
        {"quad run", QuadRunVertex, QuadRunFragment},
        {"opaque quad run", QuadRunVertex, QuadRunOpaqueFragment},
        {"flat quad run", FlatRunVertex, FlatRunFragment},
    };
    return programs;
}

} // namespace zg::gl
