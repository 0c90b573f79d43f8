// Solo compositions: one channel over the whole composite, turned or filtered.

prelude {
// Seconds for one whole clockwise turn of the turning picture.
const float kSoloTurnSeconds = 8.0;
// Grain changes this many times a second, as film grain does.
const float kSoloGrainRate = 24.0;
// Grain strength: the largest step from the picture, and its mean is zero.
const float kSoloGrainAmount = 0.16;

// The composite's size in pixels: the quad's texture coordinates run 0..1 over the whole target.
// Called in uniform control flow only, where derivatives are defined.
vec2 SoloCompositeSize(vec2 uv) {
    return 1.0 / fwidth(uv);
}

float SoloLuma(vec3 c) {
    return dot(c, vec3(0.299, 0.587, 0.114));
}

// The first sampler's picture turned a quarter turn, left (counter-clockwise) or right, and fitted
// inside the composite keeping its aspect, black beside it.
vec3 SoloQuarterTurn(vec2 uv, vec2 composite, bool left) {
    vec2 turned = vec2(textureSize(SamplerTex0, 0)).yx;
    vec2 box = turned * min(composite.x / turned.x, composite.y / turned.y) / composite;
    vec2 local = (uv - 0.5) / box + 0.5;
    if (!Inside(local, vec2(0.0), vec2(1.0))) {
        return vec3(0.0);
    }
    return Tap(SamplerTex0, left ? vec2(1.0 - local.y, local.x) : vec2(local.y, 1.0 - local.x));
}

// Integer hash of a pixel and a grain frame (a permuted congruential mix of three words).
uvec3 SoloHash(uvec3 v) {
    v = v * 1664525u + 1013904223u;
    v.x += v.y * v.z;
    v.y += v.z * v.x;
    v.z += v.x * v.y;
    v ^= v >> 16u;
    v.x += v.y * v.z;
    v.y += v.z * v.x;
    v.z += v.x * v.y;
    return v;
}

// The filters read whole texels by index, one texel a tap whatever the samplers' filter. The
// centre is kept `reach` texels inside, so that no tap leaves the texture and none needs a clamp
// of its own; pixels nearer the edge show the filter of the nearest pixel it fits round.
ivec2 SoloCentre(vec2 uv, ivec2 last, ivec2 reach) {
    return clamp(ivec2(floor(uv * vec2(last + 1))), reach, max(last - reach, reach));
}

vec3 SoloFetch(sampler2D s, ivec2 texel) {
    return texelFetch(s, texel, 0).rgb;
}

// The texel under uv, as Tap finds it, in one fetch.
vec3 SoloNearest(sampler2D s, vec2 uv) {
    ivec2 last = textureSize(s, 0) - 1;
    return SoloFetch(s, SoloCentre(uv, last, ivec2(0)));
}

// Sobel on the four diagonal neighbours, a texel of the filtered channel away whatever the size of
// the others (its corner terms, four fetches instead of eight).
vec3 SoloEdge(sampler2D s, vec2 uv) {
    ivec2 last = textureSize(s, 0) - 1;
    const ivec2 d = ivec2(1, 1);
    const ivec2 e = ivec2(1, -1);
    ivec2 at = SoloCentre(uv, last, d);
    vec3 tl = SoloFetch(s, at - d);
    vec3 br = SoloFetch(s, at + d);
    vec3 tr = SoloFetch(s, at + e);
    vec3 bl = SoloFetch(s, at - e);
    vec3 gx = (tr + br) - (tl + bl);
    vec3 gy = (bl + br) - (tl + tr);
    // Twice the normalised response, a hard edge saturating, so the soft edges of video show.
    return min(sqrt(gx * gx + gy * gy), 1.0);
}

// A Gaussian (weights of sigma two and a half texels of the filtered channel) at the centre and
// six taps 2.2 and 4.2 texels away, each in a row and a column of its own (as rooks stand), nearer
// ones weighing more along either axis: lines and edges smear evenly over seven texels instead of
// showing as copies.
vec3 SoloBlur(sampler2D s, vec2 uv) {
    ivec2 last = textureSize(s, 0) - 1;
    const ivec2 a = ivec2(1, 2);
    const ivec2 b = ivec2(2, -1);
    const ivec2 c = ivec2(3, 3);
    ivec2 at = SoloCentre(uv, last, c);
    vec3 near = SoloFetch(s, at + a) + SoloFetch(s, at - a) + SoloFetch(s, at + b) +
                SoloFetch(s, at - b);
    vec3 far = SoloFetch(s, at + c) + SoloFetch(s, at - c);
    // exp(-r^2 / 12.5) for r^2 = 0, 5 and 18, summing to one.
    return 0.240666 * SoloFetch(s, at) + 0.161323 * near + 0.057020 * far;
}
}

technique SoloChannel_1 {
    // Draws the first sampler's channel over the whole composite.
    // Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, uv), 1.0); }
    }
}

technique SoloChannel_2 {
    // Draws the second sampler's channel over the whole composite.
    // Reads SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex1, uv), 1.0); }
    }
}

technique SoloChannel_3 {
    // Draws the third sampler's channel over the whole composite.
    // Reads SamplerTex2.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex2, uv), 1.0); }
    }
}

technique SoloChannel_4 {
    // Draws the fourth sampler's channel over the whole composite.
    // Reads SamplerTex3.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex3, uv), 1.0); }
    }
}

technique SoloChannelYX_90 {
    // Draws the first sampler's channel turned a quarter turn to the left (counter-clockwise),
    // fitted inside the composite keeping its aspect, black beside it. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(SoloQuarterTurn(uv, SoloCompositeSize(uv), true), 1.0); }
    }
}

technique SoloChannelYX_180 {
    // Draws the first sampler's channel turned half a turn (upside down) over the whole
    // composite. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, 1.0 - uv), 1.0); }
    }
}

technique SoloChannelYX_270 {
    // Draws the first sampler's channel turned a quarter turn to the right (clockwise), fitted
    // inside the composite keeping its aspect, black beside it. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(SoloQuarterTurn(uv, SoloCompositeSize(uv), false), 1.0); }
    }
}

technique SoloChannelYX_Alpha {
    // Draws the first sampler's channel turning clockwise, a turn in eight seconds, small enough
    // to stay whole, blended by g_fAlpha over the second. Reads SamplerTex0, SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            vec2 composite = SoloCompositeSize(uv);
            vec2 picture = vec2(textureSize(SamplerTex0, 0));
            // The picture's diagonal spans the composite's shorter side, so no angle cuts it.
            picture *= min(composite.x, composite.y) / length(picture);
            float a = radians(360.0) * fract(Timer / kSoloTurnSeconds);
            // Pixels from the centre, y down, turned back by the picture's angle.
            vec2 d = (uv - 0.5) * composite;
            vec2 p = vec2(cos(a) * d.x + sin(a) * d.y, cos(a) * d.y - sin(a) * d.x);
            vec2 local = p / picture + 0.5;
            // Covered share of the pixel, so the turned border is smooth rather than stepped.
            vec2 inside = min(local, 1.0 - local) * picture;
            float cover = clamp(min(inside.x, inside.y) + 0.5, 0.0, 1.0);
            vec3 c = SoloNearest(SamplerTex1, uv);
            if (cover > 0.0) {
                c = mix(c, SoloNearest(SamplerTex0, local), g_fAlpha * cover);
            }
            colour = vec4(c, 1.0);
        }
    }
}

technique SoloChannel_Negative_1 {
    // Draws the first sampler's channel as a negative: every colour component inverted.
    // Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(1.0 - Tap(SamplerTex0, uv), 1.0); }
    }
}

technique SoloChannel_BlackWhite_1 {
    // Draws the first sampler's channel in shades of grey, each pixel at its own luma.
    // Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(vec3(SoloLuma(Tap(SamplerTex0, uv))), 1.0); }
    }
}

technique SoloChannel_BinaryThreshold_1 {
    // Draws the first sampler's channel in black and white only: white where the luma is at
    // least one half. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(vec3(step(0.5, SoloLuma(Tap(SamplerTex0, uv)))), 1.0); }
    }
}

technique SoloChannel_SepiaTone_1 {
    // Draws the first sampler's channel in the brown tones of an old photograph.
    // Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            vec3 c = Tap(SamplerTex0, uv);
            vec3 sepia = vec3(dot(c, vec3(0.393, 0.769, 0.189)), dot(c, vec3(0.349, 0.686, 0.168)),
                              dot(c, vec3(0.272, 0.534, 0.131)));
            colour = vec4(min(sepia, 1.0), 1.0);
        }
    }
}

technique SoloChannel_Edge_1 unfused SamplerTex0 {
    // Draws the edges of the first sampler's channel bright on black, in their own colours
    // (Sobel on its diagonal neighbour texels). Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(SoloEdge(SamplerTex0, uv), 1.0); }
    }
}

technique SoloChannel_Noise_1 {
    // Draws the first sampler's channel under grey film grain that changes 24 times a second
    // with Timer. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            uvec2 pixel = uvec2(uv * SoloCompositeSize(uv));
            uvec3 h = SoloHash(uvec3(pixel, uint(Timer * kSoloGrainRate)));
            // Two uniform numbers summed: a triangular spread around zero, as grain looks.
            vec2 r = vec2(h.xy >> 16u) / 65535.0;
            float grain = (r.x + r.y - 1.0) * kSoloGrainAmount;
            colour = vec4(clamp(Tap(SamplerTex0, uv) + grain, 0.0, 1.0), 1.0);
        }
    }
}

technique SoloChannel_Gaussian_1 unfused SamplerTex0 {
    // Draws the first sampler's channel softly blurred (a seven-tap Gaussian seven of its texels
    // wide). Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(SoloBlur(SamplerTex0, uv), 1.0); }
    }
}

technique SoloChannel_RGB2GBR_1 {
    // Draws the first sampler's channel with its colours permuted: red, green, blue become
    // green, blue, red. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, uv).gbr, 1.0); }
    }
}

technique SoloChannel_RGB2GRB_1 {
    // Draws the first sampler's channel with its colours permuted: red, green, blue become
    // green, red, blue. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, uv).grb, 1.0); }
    }
}

technique SoloChannel_RGB2RBG_1 {
    // Draws the first sampler's channel with its colours permuted: red, green, blue become
    // red, blue, green. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, uv).rbg, 1.0); }
    }
}

technique SoloChannel_RGB2BGR_1 {
    // Draws the first sampler's channel with its colours permuted: red, green, blue become
    // blue, green, red. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, uv).bgr, 1.0); }
    }
}

technique SoloChannel_ContinuousThreshold_1 {
    // Draws the first sampler's channel in grey, black below luma 0.3 and white above 0.7 with a
    // smooth step between. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            colour = vec4(vec3(smoothstep(0.3, 0.7, SoloLuma(Tap(SamplerTex0, uv)))), 1.0);
        }
    }
}

technique SoloChannel_Bilinear_1 unfused SamplerTex0 {
    // Draws the first sampler's channel softened: the average of the four diagonal neighbours of
    // each texel, a texel of that channel away. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            ivec2 last = textureSize(SamplerTex0, 0) - 1;
            const ivec2 a = ivec2(-1, -1);
            const ivec2 b = ivec2(-1, 1);
            ivec2 at = SoloCentre(uv, last, ivec2(1));
            vec3 sum = SoloFetch(SamplerTex0, at + a) + SoloFetch(SamplerTex0, at - a) +
                       SoloFetch(SamplerTex0, at + b) + SoloFetch(SamplerTex0, at - b);
            colour = vec4(sum * 0.25, 1.0);
        }
    }
}
