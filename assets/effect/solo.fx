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

// How far inside the texture a filter's taps are kept (its outermost texel centres), found once
// for all of a pixel's taps.
vec2 SoloInset(sampler2D s) {
    return 0.5 / vec2(textureSize(s, 0));
}

// One filter tap: Tap with the inset found beforehand. The samplers filter by the nearest texel,
// so the filters tap whole texels away from the pixel, or a point safely between two.
vec3 SoloTap(sampler2D s, vec2 uv, vec2 inset) {
    return textureLod(s, clamp(uv, inset, 1.0 - inset), 0.0).rgb;
}

// Sobel on the eight neighbours, one texel away: twice the UvBase half-texel box corner.
vec3 SoloEdge(sampler2D s, vec2 uv) {
    vec2 inset = SoloInset(s);
    vec2 d = 2.0 * UvBase[6].xy;
    vec2 e = vec2(d.x, -d.y);
    vec3 tl = SoloTap(s, uv - d, inset);
    vec3 br = SoloTap(s, uv + d, inset);
    vec3 tr = SoloTap(s, uv + e, inset);
    vec3 bl = SoloTap(s, uv - e, inset);
    vec3 l = SoloTap(s, uv - vec2(d.x, 0.0), inset);
    vec3 r = SoloTap(s, uv + vec2(d.x, 0.0), inset);
    vec3 t = SoloTap(s, uv - vec2(0.0, d.y), inset);
    vec3 b = SoloTap(s, uv + vec2(0.0, d.y), inset);
    vec3 gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
    vec3 gy = (bl + 2.0 * b + br) - (tl + 2.0 * t + tr);
    // A quarter of the kernels' sum makes a hard edge 1; doubled, so the soft edges of video show.
    return min(0.5 * sqrt(gx * gx + gy * gy), 1.0);
}

// A Gaussian on the UvBase half-texel box corner spread to three texels: the 3 x 3 binomial
// kernel over seven texels a side, a sigma near two, in nine taps.
vec3 SoloGaussian(sampler2D s, vec2 uv) {
    vec2 inset = SoloInset(s);
    vec2 d = 6.0 * UvBase[6].xy;
    vec2 e = vec2(d.x, -d.y);
    vec3 centre = SoloTap(s, uv, inset);
    vec3 sides = SoloTap(s, uv + vec2(d.x, 0.0), inset) + SoloTap(s, uv - vec2(d.x, 0.0), inset) +
                 SoloTap(s, uv + vec2(0.0, d.y), inset) + SoloTap(s, uv - vec2(0.0, d.y), inset);
    vec3 corners = SoloTap(s, uv + d, inset) + SoloTap(s, uv - d, inset) +
                   SoloTap(s, uv + e, inset) + SoloTap(s, uv - e, inset);
    return (4.0 * centre + 2.0 * sides + corners) / 16.0;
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
            vec3 c = Tap(SamplerTex1, uv);
            if (cover > 0.0) {
                c = mix(c, Tap(SamplerTex0, local), g_fAlpha * cover);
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

technique SoloChannel_Edge_1 {
    // Draws the edges of the first sampler's channel bright on black, in their own colours
    // (Sobel on the neighbours the UvBase box taps give). Reads SamplerTex0.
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

technique SoloChannel_Gaussian_1 {
    // Draws the first sampler's channel softly blurred (a nine-tap Gaussian on the UvBase box
    // taps, seven texels wide). Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(SoloGaussian(SamplerTex0, uv), 1.0); }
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

technique SoloChannel_Bilinear_1 {
    // Draws the first sampler's channel softened: the average of the four UvBase two-thirds-texel
    // box taps round each pixel, its diagonal neighbours at one texel a pixel. Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            vec2 inset = SoloInset(SamplerTex0);
            vec3 sum = SoloTap(SamplerTex0, uv + UvBase[16].xy, inset) +
                       SoloTap(SamplerTex0, uv + UvBase[17].xy, inset) +
                       SoloTap(SamplerTex0, uv + UvBase[18].xy, inset) +
                       SoloTap(SamplerTex0, uv + UvBase[19].xy, inset);
            colour = vec4(sum * 0.25, 1.0);
        }
    }
}
