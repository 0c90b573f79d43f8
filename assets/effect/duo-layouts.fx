// Duo layouts: two channels side by side or stacked, and pictures in a picture, drawn a pass a
// zone so each pixel reads one channel. Its prelude holds the zone helpers the trio and quad
// layouts use as well.

prelude {
// The picture coordinate at uv of a zone lo..hi. A picture fills the composite as the solo
// techniques show it, so a zone of the composite's shape shows it whole; any other zone shows its
// centre cut to the zone's shape, so no picture is ever squeezed.
vec2 LayoutZoneUv(vec2 uv, vec2 lo, vec2 hi) {
    vec2 size = hi - lo;
    float shape = size.x / size.y;
    vec2 part = shape < 1.0 ? vec2(shape, 1.0) : vec2(1.0, 1.0 / shape);
    return 0.5 + ((uv - lo) / size - 0.5) * part;
}

// A zone's colour at uv: its channel, or the dark line one pixel inside each edge it shares with
// another zone, so that neighbouring zones meet at a line two pixels wide. px is fwidth(uv), taken
// by the caller outside its zone branches.
vec3 LayoutZone(sampler2D s, vec2 uv, vec2 lo, vec2 hi, vec2 px) {
    bvec4 seam = bvec4(lo.x > 0.0 && uv.x - lo.x < px.x, lo.y > 0.0 && uv.y - lo.y < px.y,
                       hi.x < 1.0 && hi.x - uv.x < px.x, hi.y < 1.0 && hi.y - uv.y < px.y);
    return any(seam) ? vec3(0.0) : Tap(s, LayoutZoneUv(uv, lo, hi));
}

// The colour of a zone pass placed over lo..hi (PlaceZone): its zone as LayoutZone draws it.
vec4 LayoutPass(sampler2D s, vec2 uv, vec2 lo, vec2 hi) {
    return vec4(LayoutZone(s, uv, lo, hi, fwidth(uv)), 1.0);
}

// The colour of an inset's pass (PlaceFramedZone): the channel in the inset, a quarter of the
// composite wide and high with its top left corner at lo, a white frame of two pixels round it;
// beyond the frame the pass leaves the picture below as it is. A composite whose inset edges fall
// on pixel centres (360 rows) decides those pixels by a nudge, not by rounding, so both frame lines
// keep their two pixels.
vec4 DuoInset(sampler2D s, vec2 uv, vec2 lo) {
    const float size = 0.25;
    vec2 px = fwidth(uv);
    vec2 at = uv + px / 256.0;
    vec2 hi = lo + vec2(size);
    if (!Inside(at, lo - 2.0 * px, hi + 2.0 * px)) {
        discard;
    }
    return Inside(at, lo, hi) ? vec4(Tap(s, (uv - lo) / size), 1.0) : vec4(1.0);
}
}

technique DuoChannel_MultiZones_12 {
    // Draws two channels side by side in two halves, first left, second right, each its centre.
    // Reads SamplerTex0, SamplerTex1.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(0.5, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(0.5, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.5, 0.0), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex1, uv, vec2(0.5, 0.0), vec2(1.0)); }
    }
}

technique DuoChannel_DuoScreen_1 {
    // Draws two channels one above the other in two halves, first on top, each its centre band.
    // Reads SamplerTex0, SamplerTex1.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(1.0, 0.5)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(1.0, 0.5)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.0, 0.5), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex1, uv, vec2(0.0, 0.5), vec2(1.0)); }
    }
}

technique DuoChannel_DuoScreen_2 {
    // Draws the first channel in a main zone over the left two thirds and the second in a side
    // zone over the right third, each its centre. Reads SamplerTex0, SamplerTex1.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(2.0 / 3.0, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(2.0 / 3.0, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(2.0 / 3.0, 0.0), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex1, uv, vec2(2.0 / 3.0, 0.0), vec2(1.0)); }
    }
}

technique DuoChannel_PictureInPicture_1in1 {
    // Draws the first channel over the whole composite with the second in a framed inset at the
    // top right, a quarter wide and high. Reads SamplerTex0, SamplerTex1.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, uv), 1.0); }
    }
    pass {
        vertex { void main() { PlaceFramedZone(vec2(0.6875, 0.0625), vec2(0.9375, 0.3125)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = DuoInset(SamplerTex1, uv, vec2(0.6875, 0.0625)); }
    }
}

technique DuoChannel_PictureInPicture_2in1 {
    // Draws the first channel over the whole composite with two framed insets at the top and the
    // bottom of the right side: second, third. Reads SamplerTex0, SamplerTex1, SamplerTex2.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, uv), 1.0); }
    }
    pass {
        vertex { void main() { PlaceFramedZone(vec2(0.6875, 0.0625), vec2(0.9375, 0.3125)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = DuoInset(SamplerTex1, uv, vec2(0.6875, 0.0625)); }
    }
    pass {
        vertex { void main() { PlaceFramedZone(vec2(0.6875), vec2(0.9375)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = DuoInset(SamplerTex2, uv, vec2(0.6875)); }
    }
}

technique DuoChannel_PictureInPicture_3in1 {
    // Draws the first channel over the whole composite with three framed insets down the right
    // side, each a quarter wide and high: second, third, fourth from the top. Reads all four.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, uv), 1.0); }
    }
    pass {
        vertex { void main() { PlaceFramedZone(vec2(0.6875, 0.0625), vec2(0.9375, 0.3125)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = DuoInset(SamplerTex1, uv, vec2(0.6875, 0.0625)); }
    }
    pass {
        vertex { void main() { PlaceFramedZone(vec2(0.6875, 0.375), vec2(0.9375, 0.625)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = DuoInset(SamplerTex2, uv, vec2(0.6875, 0.375)); }
    }
    pass {
        vertex { void main() { PlaceFramedZone(vec2(0.6875), vec2(0.9375)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = DuoInset(SamplerTex3, uv, vec2(0.6875)); }
    }
}
