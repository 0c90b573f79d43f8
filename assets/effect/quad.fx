// Quad compositions: four channels in four zones (with the zone helpers of the duo layouts).

technique QuadChannel_QuadScreen_1 {
    // Draws the four channels whole in four quadrants: first top left, second top right, third
    // bottom left, fourth bottom right. Reads SamplerTex0, SamplerTex1, SamplerTex2, SamplerTex3.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            vec2 local = fract(uv * 2.0);
            bool right = uv.x >= 0.5;
            bool bottom = uv.y >= 0.5;
            vec3 c;
            if (!bottom) {
                c = right ? Tap(SamplerTex1, local) : Tap(SamplerTex0, local);
            } else {
                c = right ? Tap(SamplerTex3, local) : Tap(SamplerTex2, local);
            }
            colour = vec4(c, 1.0);
        }
    }
}

prelude {
// Zone colour of the channel on sampler k (0..3), for layouts that find a zone's number
// arithmetically; samplers cannot be indexed by a value that varies over the picture.
vec3 QuadZone(int k, vec2 uv, vec2 lo, vec2 hi, vec2 px) {
    if (k == 0) {
        return LayoutZone(SamplerTex0, uv, lo, hi, px);
    }
    if (k == 1) {
        return LayoutZone(SamplerTex1, uv, lo, hi, px);
    }
    return k == 2 ? LayoutZone(SamplerTex2, uv, lo, hi, px)
                  : LayoutZone(SamplerTex3, uv, lo, hi, px);
}
}

technique QuadChannel_OneOverThree_1234 {
    // Draws the first channel's centre band over the top two thirds and the other three whole in
    // a row below it, second to fourth from the left. Reads all four samplers.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            const float third = 1.0 / 3.0;
            vec2 px = fwidth(uv);
            vec3 c;
            if (uv.y < 2.0 * third) {
                c = QuadZone(0, uv, vec2(0.0), vec2(1.0, 2.0 * third), px);
            } else {
                float k = clamp(floor(uv.x * 3.0), 0.0, 2.0);
                c = QuadZone(int(k) + 1, uv, vec2(k * third, 2.0 * third),
                             vec2((k + 1.0) * third, 1.0), px);
            }
            colour = vec4(c, 1.0);
        }
    }
}

technique QuadChannel_MultiZones_1234 {
    // Draws a sign's four zones: the first channel whole in the main zone top left, the second's
    // centre in a side column, the third's in a band below, the fourth whole; reads all four.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            const float edge = 0.75;
            vec2 px = fwidth(uv);
            int k = (uv.x < edge ? 0 : 1) + (uv.y < edge ? 0 : 2);
            vec2 lo = vec2(k == 1 || k == 3 ? edge : 0.0, k >= 2 ? edge : 0.0);
            vec2 hi = vec2(k == 1 || k == 3 ? 1.0 : edge, k >= 2 ? 1.0 : edge);
            colour = vec4(QuadZone(k, uv, lo, hi, px), 1.0);
        }
    }
}

technique QuadChannel_QuadScreen_2 {
    // Draws four channels in four columns, first to fourth from the left, each its centre.
    // Reads all four samplers.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            float k = clamp(floor(uv.x * 4.0), 0.0, 3.0);
            vec2 lo = vec2(k * 0.25, 0.0);
            colour = vec4(QuadZone(int(k), uv, lo, lo + vec2(0.25, 1.0), fwidth(uv)), 1.0);
        }
    }
}

technique QuadChannel_QuadScreen_3 {
    // Draws four channels in four rows, first to fourth from the top, each its centre band.
    // Reads all four samplers.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            float k = clamp(floor(uv.y * 4.0), 0.0, 3.0);
            vec2 lo = vec2(0.0, k * 0.25);
            colour = vec4(QuadZone(int(k), uv, lo, lo + vec2(1.0, 0.25), fwidth(uv)), 1.0);
        }
    }
}

technique QuadChannel_QuadScreen_4 {
    // Draws the first channel's centre in a large zone over the left two thirds and the other
    // three whole down the right third, second to fourth from the top. Reads all four samplers.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            const float third = 1.0 / 3.0;
            vec2 px = fwidth(uv);
            vec3 c;
            if (uv.x < 2.0 * third) {
                c = QuadZone(0, uv, vec2(0.0), vec2(2.0 * third, 1.0), px);
            } else {
                float k = clamp(floor(uv.y * 3.0), 0.0, 2.0);
                c = QuadZone(int(k) + 1, uv, vec2(2.0 * third, k * third),
                             vec2(1.0, (k + 1.0) * third), px);
            }
            colour = vec4(c, 1.0);
        }
    }
}
