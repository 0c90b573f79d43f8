// Duo layouts: two channels side by side or stacked, and pictures in a picture.

technique DuoChannel_PictureInPicture_3in1 {
    // Draws the first channel over the whole composite with three framed insets down the right
    // side, each a quarter wide and high: second, third, fourth from the top. Reads all four.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            // A frame two pixels wide, whatever the composite's size.
            vec2 frame = 2.0 * fwidth(uv);
            const float left = 0.6875;
            const float size = 0.25;
            const float tops[3] = float[3](0.0625, 0.375, 0.6875);
            vec3 c = Tap(SamplerTex0, uv);
            for (int i = 0; i < 3; ++i) {
                vec2 lo = vec2(left, tops[i]);
                vec2 hi = lo + vec2(size);
                if (Inside(uv, lo, hi)) {
                    vec2 local = (uv - lo) / size;
                    c = i == 0 ? Tap(SamplerTex1, local)
                               : (i == 1 ? Tap(SamplerTex2, local) : Tap(SamplerTex3, local));
                } else if (Inside(uv, lo - frame, hi + frame)) {
                    c = vec3(1.0);
                }
            }
            colour = vec4(c, 1.0);
        }
    }
}
