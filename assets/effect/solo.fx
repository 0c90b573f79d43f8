// Solo compositions: one channel over the whole composite, turned or filtered.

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
