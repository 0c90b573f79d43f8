// Quad compositions: four channels in four zones.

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
