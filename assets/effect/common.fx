// The mixer's effect: the channel passes that turn a channel's video texture into colour, the
// compositions of the four channel targets, and the colour controls of the final pass. Every
// technique writes opaque colour into an X8R8G8B8 target.

prelude {
#version 330 core
uniform mat4 WorldViewProj;
uniform float UvOffsetToUse;
// Sample offsets for the channel whose quad was made last, not the one a technique reads: a filter
// takes its texel size from its own sampler (textureSize).
uniform vec4 UvBase[20];
uniform float SrcTexWidth;
uniform float SrcTexHeight;
uniform float SrcPictureWidth;
uniform vec4 YuvRange;
uniform vec4 YuvMatrix;
uniform sampler2D SamplerTex0;
uniform sampler2D SamplerTex1;
uniform sampler2D SamplerTex2;
uniform sampler2D SamplerTex3;
uniform float g_fAlpha;
// Seconds, 0..24 and round again: every animation repeats on a period that divides 24 s.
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

// The texel a YUV channel pass draws at this pixel. The target is as wide as the picture, which
// may be narrower than its texture (rows padded to 32 texels): the padding is never drawn.
ivec2 PictureTexelAt(sampler2D s, vec2 uv) {
    ivec2 size = ivec2(max(int(SrcPictureWidth), 1), textureSize(s, 0).y);
    return clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);
}

// The other texel of a pixel's 4:2:2 macropixel, which holds the chroma byte its own lacks.
ivec2 Partner(sampler2D s, ivec2 texel) {
    return ivec2(min(texel.x ^ 1, textureSize(s, 0).x - 1), texel.y);
}

// (Y, U, V) of a 4:2:2 pixel in two fetches. Each texel holds luma then chroma when lumaFirst
// (YUY2), chroma then luma otherwise (UYVY); U is in the macropixel's first texel, V in its second.
vec3 Fetch422(sampler2D s, vec2 uv, bool lumaFirst) {
    ivec2 t = PictureTexelAt(s, uv);
    vec2 own = texelFetch(s, t, 0).rg;
    vec2 other = texelFetch(s, Partner(s, t), 0).rg;
    if (!lumaFirst) {
        own = own.yx;
        other = other.yx;
    }
    bool first = (t.x & 1) == 0;
    return vec3(own.x, first ? own.y : other.y, first ? other.y : own.y);
}

// (Y, U, V) as fetched (0..1) to colour by the stream's own range and matrix: YuvRange scales and
// offsets luma and chroma, YuvMatrix weighs chroma (Cr in red, Cb and Cr in green, Cb in blue).
vec3 YuvToRgb(float y, float u, float v) {
    float l = y * YuvRange.x + YuvRange.y;
    float cb = u * YuvRange.z + YuvRange.w;
    float cr = v * YuvRange.z + YuvRange.w;
    vec3 rgb = vec3(l + YuvMatrix.x * cr, l + YuvMatrix.y * cb + YuvMatrix.z * cr,
                    l + YuvMatrix.w * cb);
    return clamp(rgb, 0.0, 1.0);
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

// The vertex stage of a pass that draws one zone: the mixer's quad (corners at -1..1, texture
// coordinates 0..1 from the top left plus half a texel of its channel) placed over a rectangle of
// the target, so the pass shades that rectangle only.
prelude vertex {
in vec3 inPosition;
in vec2 inTexCoord;
out vec2 uv;   // the target's texture coordinate, as the whole quad has it here
out vec2 zone; // 0..1 over the zone

// The quad's half texel, the same at every corner (to 1/65536) so that zones sharing an edge
// place it alike and leave no pixel between them.
vec2 QuadOffset() {
    return floor((inTexCoord - floor(inTexCoord)) * 65536.0 + 0.5) / 65536.0;
}

// Places the quad over lo..hi (texture coordinates, (0,0) top left). An inner edge moves back by
// the half texel, so the zone gets exactly the pixels whose coordinate falls in it, as a full
// quad testing uv would; the target's own edges stay, so no border pixel is left out.
void PlaceZone(vec2 lo, vec2 hi) {
    vec2 corner = floor(inTexCoord);
    vec2 offset = QuadOffset();
    vec2 edge = mix(lo, hi, greaterThan(corner, vec2(0.5)));
    vec2 inner = vec2(greaterThan(edge, vec2(0.0))) * vec2(lessThan(edge, vec2(1.0)));
    vec2 at = edge - offset * inner;
    vec2 xy = inPosition.xy + vec2(2.0, -2.0) * (at - corner);
    gl_Position = WorldViewProj * vec4(xy, inPosition.z, 1.0);
    uv = at + offset;
    zone = (uv - lo) / (hi - lo);
}

// Places the quad over lo..hi and three texels of the quad's channel round it, room for a frame
// of two pixels: the composite is as large as the largest channel, so a texel is a pixel or more.
void PlaceFramedZone(vec2 lo, vec2 hi) {
    vec2 room = 6.0 * QuadOffset();
    PlaceZone(lo - room, hi + room);
}
}
