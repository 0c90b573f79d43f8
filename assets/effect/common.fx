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

// (Y, U, V) of texel t of a 4:2:2 picture in two fetches. Each texel holds luma then chroma when
// lumaFirst (YUY2), chroma then luma otherwise (UYVY); U is in the macropixel's first texel, V in
// its second.
vec3 Fetch422At(sampler2D s, ivec2 t, bool lumaFirst) {
    vec2 own = texelFetch(s, t, 0).rg;
    vec2 other = texelFetch(s, Partner(s, t), 0).rg;
    if (!lumaFirst) {
        own = own.yx;
        other = other.yx;
    }
    bool first = (t.x & 1) == 0;
    return vec3(own.x, first ? own.y : other.y, first ? other.y : own.y);
}

// (Y, U, V) of the 4:2:2 pixel a channel pass draws at uv.
vec3 Fetch422(sampler2D s, vec2 uv, bool lumaFirst) {
    return Fetch422At(s, PictureTexelAt(s, uv), lumaFirst);
}

// (Y, U, V) as fetched (0..1) to colour by a range and matrix: range scales and offsets luma and
// chroma, matrix weighs chroma (Cr in red, Cb and Cr in green, Cb in blue).
vec3 YuvDecode(vec3 yuv, vec4 range, vec4 matrix) {
    float l = yuv.x * range.x + range.y;
    float cb = yuv.y * range.z + range.w;
    float cr = yuv.z * range.z + range.w;
    vec3 rgb = vec3(l + matrix.x * cr, l + matrix.y * cb + matrix.z * cr, l + matrix.w * cb);
    return clamp(rgb, 0.0, 1.0);
}

// The channel pass's decoding, by the stream's own range and matrix.
vec3 YuvToRgb(float y, float u, float v) {
    return YuvDecode(vec3(y, u, v), YuvRange, YuvMatrix);
}

// The colour controls of the final pass: hue (degrees, turned about the grey axis), saturation,
// contrast (about mid grey) and brightness (a gain).
vec3 ColourControl(vec3 c) {
    float a = radians(Hue);
    vec3 k = vec3(0.57735027);
    c = c * cos(a) + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - cos(a));
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(luma), c, Saturation);
    c = (c - 0.5) * Contrast + 0.5;
    return clamp(c * Brightness, 0.0, 1.0);
}
}

// A fused composition reads its channels straight from their video textures: sampler j holds
// channel j's texture laid out as FUSE_LAYOUTj says (0: a picture as it is, an RGB frame or a
// channel target; 1: YUY2; 2: UYVY; 3: YV12 repacked in the YUY2 order). Each read decodes the
// texels it touches as the channel passes decode them and filters them as a linear sampler clamped
// to the edge filters a channel target, so the picture is the channel passes' own. The blocks
// after this one see a sampler as its number and every texture read as one of the reads below.
fuse {
// Per sampler: the picture's width in texels (a YUV texture's rows are padded beyond it), and the
// stream's YuvRange and YuvMatrix.
uniform float FusedPictureWidth[4];
uniform vec4 FusedYuvRange[4];
uniform vec4 FusedYuvMatrix[4];

// A colour as an 8-bit target or an 8-bit filter gives it back.
vec3 FusedByte(vec3 c) {
    return floor(c * 255.0 + 0.5) / 255.0;
}

// Pixel t of sampler j's picture, as its channel pass draws it into its target.
vec3 FusedTexel(sampler2D s, int kind, ivec2 t, int j) {
    if (kind == 0) {
        return texelFetch(s, t, 0).rgb;
    }
    return FusedByte(YuvDecode(Fetch422At(s, t, kind != 2), FusedYuvRange[j], FusedYuvMatrix[j]));
}

ivec2 FusedPictureSize(sampler2D s, int kind, int j) {
    ivec2 size = textureSize(s, 0);
    return kind == 0 ? size : ivec2(max(int(FusedPictureWidth[j]), 1), size.y);
}

// The four pixels round uv, each decoded, mixed as an 8-bit linear sampler mixes them: weights in
// 256ths of a texel, the result a level of the target's.
vec4 FusedLinear(sampler2D s, int kind, vec2 uv, int j) {
    if (kind == 0) {
        return textureLod(s, uv, 0.0);
    }
    ivec2 last = FusedPictureSize(s, kind, j) - 1;
    vec2 p = (floor(uv * vec2(last + 1) * 256.0 + 0.5) - 128.0) / 256.0;
    vec2 f = fract(p);
    ivec2 lo = clamp(ivec2(floor(p)), ivec2(0), last);
    ivec2 hi = clamp(ivec2(floor(p)) + 1, ivec2(0), last);
    vec3 top = mix(FusedTexel(s, kind, lo, j), FusedTexel(s, kind, ivec2(hi.x, lo.y), j), f.x);
    vec3 bottom =
        mix(FusedTexel(s, kind, ivec2(lo.x, hi.y), j), FusedTexel(s, kind, hi, j), f.x);
    return vec4(FusedByte(mix(top, bottom, f.y)), 1.0);
}

// The reads by sampler number; a number known where the read is made folds to one sampler.
vec4 FusedRead(int j, vec2 uv) {
    if (j == 1) {
        return FusedLinear(SamplerTex1, FUSE_LAYOUT1, uv, 1);
    }
    if (j == 2) {
        return FusedLinear(SamplerTex2, FUSE_LAYOUT2, uv, 2);
    }
    if (j == 3) {
        return FusedLinear(SamplerTex3, FUSE_LAYOUT3, uv, 3);
    }
    return FusedLinear(SamplerTex0, FUSE_LAYOUT0, uv, 0);
}

vec4 FusedFetch(int j, ivec2 t) {
    if (j == 1) {
        return vec4(FusedTexel(SamplerTex1, FUSE_LAYOUT1, t, 1), 1.0);
    }
    if (j == 2) {
        return vec4(FusedTexel(SamplerTex2, FUSE_LAYOUT2, t, 2), 1.0);
    }
    if (j == 3) {
        return vec4(FusedTexel(SamplerTex3, FUSE_LAYOUT3, t, 3), 1.0);
    }
    return vec4(FusedTexel(SamplerTex0, FUSE_LAYOUT0, t, 0), 1.0);
}

ivec2 FusedSize(int j) {
    if (j == 1) {
        return FusedPictureSize(SamplerTex1, FUSE_LAYOUT1, 1);
    }
    if (j == 2) {
        return FusedPictureSize(SamplerTex2, FUSE_LAYOUT2, 2);
    }
    if (j == 3) {
        return FusedPictureSize(SamplerTex3, FUSE_LAYOUT3, 3);
    }
    return FusedPictureSize(SamplerTex0, FUSE_LAYOUT0, 0);
}

// A pass that draws straight into the back buffer applies the final pass's colour controls to
// the colour the composite target would have held.
vec4 FuseFinish(vec4 c) {
    return vec4(ColourControl(FusedByte(c.rgb)), 1.0);
}

#define sampler2D int
#define SamplerTex0 0
#define SamplerTex1 1
#define SamplerTex2 2
#define SamplerTex3 3
#define texture(s, uv) FusedRead(s, uv)
#define textureLod(s, uv, lod) FusedRead(s, uv)
#define texelFetch(s, t, lod) FusedFetch(s, t)
#define textureSize(s, lod) FusedSize(s)
}

// What the compositions share.
prelude {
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
