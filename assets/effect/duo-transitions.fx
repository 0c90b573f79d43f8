// Duo transitions: fades, wipes, curtains and chroma keys between two channels. Wipes and curtains
// run one calm cycle every 12 seconds of Timer: 6 s forth, 6 s back, easing to rest at each end.

prelude {
const float TransitionCycleSeconds = 12.0;

// How far the running sweep has got: 0 at Timer 0, 1 after half a cycle, back to 0 after a whole
// one. A triangle wave eased by smoothstep, so the motion slows to rest at each turn-around
// instead of bouncing (and costs no transcendental a pixel).
float TransitionPhase() {
    float turn = mod(Timer, TransitionCycleSeconds) / TransitionCycleSeconds;
    return smoothstep(0.0, 1.0, 1.0 - abs(1.0 - 2.0 * turn));
}

// Where a linear edge stands on a coordinate running lo..hi over the picture: the sweep is centred
// on Wipe and reaches half the soft edge past the far side, so each end shows one sampler alone.
float TransitionEdge(float lo, float hi) {
    float centre = mix(lo, hi, Wipe);
    float reach = max(centre - lo, hi - centre) + 0.5 * WipeSoft;
    return centre + reach * (2.0 * TransitionPhase() - 1.0);
}

// Share of sampler 1 at a point `ahead` past the edge on its revealed side: a ramp WipeSoft wide.
float TransitionReveal(float ahead) {
    float soft = max(WipeSoft, 1e-4);
    return smoothstep(-0.5 * soft, 0.5 * soft, ahead);
}

// Sampler 0 with sampler 1 mixed in by `reveal`. Both fetched everywhere: on the CPU rasteriser a
// branch round the fetches costs more than the fetch it saves.
vec3 TransitionMix(vec2 uv, float reveal) {
    return mix(Tap(SamplerTex0, uv), Tap(SamplerTex1, uv), reveal);
}

// A wave of period 1 like cos(2 pi x), without a transcendental a pixel: a triangle wave eased
// to round peaks.
float TransitionWave(float x) {
    float t = 2.0 * abs(2.0 * fract(x) - 1.0) - 1.0;
    return t * (1.5 - 0.5 * t * t);
}

// Width over height of the composite, from how far uv moves per pixel.
float TransitionAspect(vec2 uv) {
    return abs(dFdy(uv.y)) / max(abs(dFdx(uv.x)), 1e-6);
}

// Foreground opacity of a colour whose key channel has been put in .g: opaque while the key leads
// the other two by 0.2 or less, clear from a lead of 0.45 (the pure key colour leads by 1).
float TransitionMatte(vec3 c) {
    return 1.0 - smoothstep(0.2, 0.45, c.g - max(c.r, c.b));
}

// Spill suppression: the key channel held down to the larger of the others, so the key colour
// reflected onto the foreground turns neutral. Colours the key does not lead pass unchanged.
vec3 TransitionDespill(vec3 c) {
    return vec3(c.r, min(c.g, max(c.r, c.b)), c.b);
}

// Sampler 0 as a keyed foreground: the despilled colour and its opacity. The blue key swaps green
// and blue, which is its own inverse.
vec4 TransitionKey(vec2 uv, bool blueKey) {
    vec3 c = Tap(SamplerTex0, uv);
    vec3 keyed = blueKey ? c.rbg : c;
    vec3 clean = TransitionDespill(keyed);
    return vec4(blueKey ? clean.rbg : clean, TransitionMatte(keyed));
}

// Sampler 1 out of focus: three filtered taps on texel corners about 2.5 of its texels out, a third
// of a turn apart, each the mean of a 2 x 2 block: twelve texels in three fetches.
vec3 TransitionDefocus(vec2 uv) {
    vec2 texel = 1.0 / vec2(textureSize(SamplerTex1, 0));
    // The centre kept three texels inside the outer texel centres, so no tap wraps round.
    vec2 inset = 0.5 / vec2(textureSize(SamplerTex1, 0)) + 3.0 * texel;
    vec2 centre = clamp(uv, inset, 1.0 - inset);
    vec3 sum = textureLod(SamplerTex1, centre + vec2(0.5, -2.5) * texel, 0.0).rgb;
    sum += textureLod(SamplerTex1, centre + vec2(-2.5, 1.5) * texel, 0.0).rgb;
    sum += textureLod(SamplerTex1, centre + vec2(2.5, 1.5) * texel, 0.0).rgb;
    return sum / 3.0;
}

// The green-keyed first sampler over the second, defocused and toned in one colour: its luma
// times `tint`. Opaque foreground skips the three background fetches, worth a branch.
vec3 TransitionKeyOverToned(vec2 uv, vec3 tint) {
    vec4 front = TransitionKey(uv, false);
    if (front.a >= 1.0) {
        return front.rgb;
    }
    float luma = dot(TransitionDefocus(uv), vec3(0.299, 0.587, 0.114));
    return mix(clamp(luma * tint, 0.0, 1.0), front.rgb, front.a);
}

// The first sampler keyed over the second, sharp.
vec3 TransitionKeyOver(vec2 uv, bool blueKey) {
    vec4 front = TransitionKey(uv, blueKey);
    return mix(Tap(SamplerTex1, uv), front.rgb, front.a);
}
}

technique DuoChannel_Fade {
    // Draws the first channel faded into the second by g_fAlpha (0 the first, 1 the second).
    // Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            colour = vec4(mix(Tap(SamplerTex0, uv), Tap(SamplerTex1, uv), g_fAlpha), 1.0);
        }
    }
}

technique DuoChannel_WipeDefault {
    // Draws the second channel wiped in over the first from the left and back, behind a soft edge
    // leaning right at the top by Slant. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            // The edge is where s reaches it; s runs further at the bottom, so the top leads.
            float s = (uv.x - 0.5) + Slant * (uv.y - 0.5);
            float extent = 0.5 + 0.5 * abs(Slant);
            float edge = TransitionEdge(-extent, extent);
            colour = vec4(TransitionMix(uv, TransitionReveal(edge - s)), 1.0);
        }
    }
}

technique DuoChannel_WipeFunctions {
    // Draws the second channel wiped in over the first from the left and back, its soft edge
    // waving three times over the height and rippling. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            const float amplitude = 0.03;
            float s = uv.x + amplitude * TransitionWave(3.0 * uv.y + mod(Timer, 4.0) / 4.0);
            float edge = TransitionEdge(-amplitude, 1.0 + amplitude);
            colour = vec4(TransitionMix(uv, TransitionReveal(edge - s)), 1.0);
        }
    }
}

technique DuoChannel_WipeCircle {
    // Draws the second channel in a soft-edged circle about the centre over the first, growing
    // until it covers the corners, then shrinking. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            // Radius in half diagonals, measured in pixels so the circle stays round.
            vec2 scale = vec2(TransitionAspect(uv), 1.0);
            float d = length((uv - 0.5) * scale) / length(0.5 * scale);
            float radius = TransitionEdge(0.0, 1.0);
            colour = vec4(TransitionMix(uv, TransitionReveal(radius - d)), 1.0);
        }
    }
}

technique DuoChannel_WipeXAxis {
    // Draws the second channel wiped in over the first from the left behind an upright soft
    // edge, then wiped out again. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            float edge = TransitionEdge(0.0, 1.0);
            colour = vec4(TransitionMix(uv, TransitionReveal(edge - uv.x)), 1.0);
        }
    }
}

technique DuoChannel_WipeYAxis {
    // Draws the second channel wiped in over the first from the top behind a level soft edge,
    // then wiped out again. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            float edge = TransitionEdge(0.0, 1.0);
            colour = vec4(TransitionMix(uv, TransitionReveal(edge - uv.y)), 1.0);
        }
    }
}

technique DuoChannel_CurtainXMotion {
    // Draws the first channel as a curtain over the second that slides off to the right, picture
    // and all, and back. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            float open = TransitionPhase();
            vec3 c = uv.x < open ? Tap(SamplerTex1, uv) : Tap(SamplerTex0, uv - vec2(open, 0.0));
            colour = vec4(c, 1.0);
        }
    }
}

technique DuoChannel_CurtainYMotion {
    // Draws the first channel as a curtain over the second that slides down off the picture and
    // back. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            float open = TransitionPhase();
            vec3 c = uv.y < open ? Tap(SamplerTex1, uv) : Tap(SamplerTex0, uv - vec2(0.0, open));
            colour = vec4(c, 1.0);
        }
    }
}

technique DuoChannel_CurtainXCenterMotion {
    // Draws the first channel as two curtains over the second, each half sliding from the centre
    // out to its side with its picture, and back. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            float gap = 0.5 * TransitionPhase();
            float off = uv.x - 0.5;
            vec3 c = abs(off) < gap ? Tap(SamplerTex1, uv)
                                    : Tap(SamplerTex0, uv - vec2(sign(off) * gap, 0.0));
            colour = vec4(c, 1.0);
        }
    }
}

technique DuoChannel_CurtainYCenterMotion {
    // Draws the first channel as two curtains over the second, each half sliding from the centre
    // up or down with its picture, and back. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            float gap = 0.5 * TransitionPhase();
            float off = uv.y - 0.5;
            vec3 c = abs(off) < gap ? Tap(SamplerTex1, uv)
                                    : Tap(SamplerTex0, uv - vec2(0.0, sign(off) * gap));
            colour = vec4(c, 1.0);
        }
    }
}

technique DuoChannel_ChromaKey_Green {
    // Draws the first channel with its green keyed out, softly and without green spill, over the
    // second. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(TransitionKeyOver(uv, false), 1.0); }
    }
}

technique DuoChannel_ChromaKey_Blue {
    // Draws the first channel with its blue keyed out, softly and without blue spill, over the
    // second. Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(TransitionKeyOver(uv, true), 1.0); }
    }
}

technique DuoChannel_ChromaKey_Green_DOF_Sepia unfused SamplerTex1 {
    // Draws the first channel green-keyed over the second, which is out of focus and sepia toned.
    // Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(TransitionKeyOverToned(uv, vec3(1.12, 0.88, 0.62)), 1.0); }
    }
}

technique DuoChannel_ChromaKey_Green_DOF_Red unfused SamplerTex1 {
    // Draws the first channel green-keyed over the second, which is out of focus and toned red.
    // Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(TransitionKeyOverToned(uv, vec3(1.35, 0.42, 0.36)), 1.0); }
    }
}

technique DuoChannel_ChromaKey_Green_DOF_Blue unfused SamplerTex1 {
    // Draws the first channel green-keyed over the second, which is out of focus and toned blue.
    // Reads SamplerTex0 and SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(TransitionKeyOverToned(uv, vec3(0.40, 0.62, 1.40)), 1.0); }
    }
}
