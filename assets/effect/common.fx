// The mixer's effect: the channel passes that turn a channel's video texture into colour, the
// compositions of the four channel targets, and the colour controls of the final pass. Every
// technique writes opaque colour into an X8R8G8B8 target.

prelude {
#version 330 core
uniform mat4 WorldViewProj;
uniform float UvOffsetToUse;
uniform vec4 UvBase[20];
uniform float SrcTexWidth;
uniform float SrcTexHeight;
uniform sampler2D SamplerTex0;
uniform sampler2D SamplerTex1;
uniform sampler2D SamplerTex2;
uniform sampler2D SamplerTex3;
uniform float g_fAlpha;
uniform float Timer;
uniform float Fade;
uniform float Wipe;
uniform float WipeSoft;
uniform float Angle;
uniform float Slant;
uniform float Brightness;
uniform float Contrast;
uniform float Saturation;
uniform float Hue;

// The texel a channel pass draws at this pixel: the target has the texture's size and the quad
// puts every pixel centre on a texel centre, so flooring never falls between two texels.
ivec2 TexelAt(sampler2D s, vec2 uv) {
    ivec2 size = textureSize(s, 0);
    return clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);
}

// The other texel of a pixel's 4:2:2 macropixel, which holds the chroma byte its own lacks.
ivec2 Partner(sampler2D s, ivec2 texel) {
    return ivec2(min(texel.x ^ 1, textureSize(s, 0).x - 1), texel.y);
}

// (Y, U, V) of a 4:2:2 pixel in two fetches. Each texel holds luma then chroma when lumaFirst
// (YUY2), chroma then luma otherwise (UYVY); U is in the macropixel's first texel, V in its second.
vec3 Fetch422(sampler2D s, vec2 uv, bool lumaFirst) {
    ivec2 t = TexelAt(s, uv);
    vec2 own = texelFetch(s, t, 0).rg;
    vec2 other = texelFetch(s, Partner(s, t), 0).rg;
    if (!lumaFirst) {
        own = own.yx;
        other = other.yx;
    }
    bool first = (t.x & 1) == 0;
    return vec3(own.x, first ? own.y : other.y, first ? other.y : own.y);
}

// BT.601, limited range: Y 16..235, U and V 16..240 around 128 (all as fetched, 0..1).
vec3 YuvToRgb(float y, float u, float v) {
    float l = (y * 255.0 - 16.0) * (255.0 / 219.0);
    float cb = (u * 255.0 - 128.0) * (255.0 / 224.0);
    float cr = (v * 255.0 - 128.0) * (255.0 / 224.0);
    vec3 rgb = vec3(l + 1.402 * cr, l - 0.344136 * cb - 0.714136 * cr, l + 1.772 * cb);
    return clamp(rgb / 255.0, 0.0, 1.0);
}

// A composition's sample of a channel target, kept inside its outermost texel centres so no
// address mode wraps the opposite edge in.
vec3 Tap(sampler2D s, vec2 uv) {
    vec2 edge = 0.5 / vec2(textureSize(s, 0));
    return textureLod(s, clamp(uv, edge, 1.0 - edge), 0.0).rgb;
}

// Inside the rectangle lo..hi (texture coordinates).
bool Inside(vec2 uv, vec2 lo, vec2 hi) {
    return all(greaterThanEqual(uv, lo)) && all(lessThan(uv, hi));
}
}

// The compositions and the final pass scale channel pictures into zones and onto the screen:
// filtered, so a picture scaled down does not shimmer and one scaled up has no stair steps. The
// channel passes read whole texels with texelFetch, which no filter touches.
sampler SamplerTex0 { MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; }
sampler SamplerTex1 { MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; }
sampler SamplerTex2 { MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; }
sampler SamplerTex3 { MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; }

vertex {
in vec3 inPosition;
in vec2 inTexCoord;
out vec2 uv;
void main() {
    gl_Position = WorldViewProj * vec4(inPosition, 1.0);
    uv = inTexCoord;
}
}
