// Brightness, saturation and contrast of the whole picture, in one pass.
// The renderer puts the version line ("#version 330 core", or "#version 300 es"
// with float precision for WebGL2) and a #define per enabled keyword in front
// of this file, and draws one triangle over the screen with uv in 0..1. The
// text stays valid for both GLSL 3.30 and GLSL ES 3.00, which has no uniform
// initialisers: a property the material never sets takes its #pragma default.

in vec2 uv;
uniform sampler2D _MainTex;
uniform float _Brightness;
uniform float _Saturation;
uniform float _Contrast;
#pragma default _Brightness 1.0
#pragma default _Saturation 1.0
#pragma default _Contrast 1.0
out vec4 fragColor;

void main() {
    vec4 source = texture(_MainTex, uv);
    vec3 c = source.rgb;
#ifdef _BRIGHTNESS_ON
    c *= _Brightness;
#endif
#ifdef _SATURATION_ON
    // Rec. 709 luminance: the grey a pixel fades to.
    float luminance = dot(c, vec3(0.2125, 0.7154, 0.0721));
    c = mix(vec3(luminance), c, _Saturation);
#endif
#ifdef _CONTRAST_ON
    c = mix(vec3(0.5), c, _Contrast);
#endif
    fragColor = vec4(c, source.a);
}
