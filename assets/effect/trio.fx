// Trio compositions: a luma mask of a third channel, and three channels in three zones, a pass a
// zone (with the zone helpers of the duo layouts).

technique TrioChannel_Mask {
    // Mixes the first and second channels by the third's luma: black shows the first, white the
    // second, grey a blend. Reads SamplerTex0, SamplerTex1, SamplerTex2.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            float mask = dot(Tap(SamplerTex2, uv), vec3(0.299, 0.587, 0.114));
            colour = vec4(mix(Tap(SamplerTex0, uv), Tap(SamplerTex1, uv), mask), 1.0);
        }
    }
}

technique TrioChannel_TrioScreen_1 {
    // Draws three channels in three columns, first to third from the left, each its centre.
    // Reads SamplerTex0, SamplerTex1, SamplerTex2.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(1.0 / 3.0, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(1.0 / 3.0, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(1.0 / 3.0, 0.0), vec2(2.0 / 3.0, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() {
            colour = LayoutPass(SamplerTex1, uv, vec2(1.0 / 3.0, 0.0), vec2(2.0 / 3.0, 1.0));
        }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(2.0 / 3.0, 0.0), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex2, uv, vec2(2.0 / 3.0, 0.0), vec2(1.0)); }
    }
}

technique TrioChannel_TrioScreen_2 {
    // Draws the first channel's centre in the left half and the second and third whole in the
    // right half's top and bottom quarters. Reads SamplerTex0, SamplerTex1, SamplerTex2.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(0.5, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(0.5, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.5, 0.0), vec2(1.0, 0.5)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex1, uv, vec2(0.5, 0.0), vec2(1.0, 0.5)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.5), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex2, uv, vec2(0.5), vec2(1.0)); }
    }
}

technique TrioChannel_TrioScreen_3 {
    // Draws the first channel's centre band in the top half over the second and third whole in
    // the bottom left and bottom right quarters. Reads SamplerTex0, SamplerTex1, SamplerTex2.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(1.0, 0.5)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(1.0, 0.5)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.0, 0.5), vec2(0.5, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex1, uv, vec2(0.0, 0.5), vec2(0.5, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.5), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex2, uv, vec2(0.5), vec2(1.0)); }
    }
}
