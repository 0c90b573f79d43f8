// Quad compositions: four channels in four zones, a pass a zone (with the zone helpers of the duo
// layouts), so each pixel reads one channel.

technique QuadChannel_QuadScreen_1 {
    // Draws the four channels whole in four quadrants: first top left, second top right, third
    // bottom left, fourth bottom right. Reads SamplerTex0, SamplerTex1, SamplerTex2, SamplerTex3.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(0.5)); } }
        in vec2 zone;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex0, zone), 1.0); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.5, 0.0), vec2(1.0, 0.5)); } }
        in vec2 zone;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex1, zone), 1.0); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.0, 0.5), vec2(0.5, 1.0)); } }
        in vec2 zone;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex2, zone), 1.0); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.5), vec2(1.0)); } }
        in vec2 zone;
        out vec4 colour;
        void main() { colour = vec4(Tap(SamplerTex3, zone), 1.0); }
    }
}

technique QuadChannel_OneOverThree_1234 {
    // Draws the first channel's centre band over the top two thirds and the other three whole in
    // a row below it, second to fourth from the left. Reads all four samplers.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(1.0, 2.0 / 3.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(1.0, 2.0 / 3.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.0, 2.0 / 3.0), vec2(1.0 / 3.0, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() {
            colour = LayoutPass(SamplerTex1, uv, vec2(0.0, 2.0 / 3.0), vec2(1.0 / 3.0, 1.0));
        }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(1.0 / 3.0, 2.0 / 3.0), vec2(2.0 / 3.0, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() {
            colour = LayoutPass(SamplerTex2, uv, vec2(1.0 / 3.0, 2.0 / 3.0), vec2(2.0 / 3.0, 1.0));
        }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(2.0 / 3.0), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex3, uv, vec2(2.0 / 3.0), vec2(1.0)); }
    }
}

technique QuadChannel_MultiZones_1234 {
    // Draws a sign's four zones: the first channel whole in the main zone top left, the second's
    // centre in a side column, the third's in a band below, the fourth whole; reads all four.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(0.75)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(0.75)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.75, 0.0), vec2(1.0, 0.75)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex1, uv, vec2(0.75, 0.0), vec2(1.0, 0.75)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.0, 0.75), vec2(0.75, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex2, uv, vec2(0.0, 0.75), vec2(0.75, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.75), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex3, uv, vec2(0.75), vec2(1.0)); }
    }
}

technique QuadChannel_QuadScreen_2 {
    // Draws four channels in four columns, first to fourth from the left, each its centre.
    // Reads all four samplers.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(0.25, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(0.25, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.25, 0.0), vec2(0.5, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex1, uv, vec2(0.25, 0.0), vec2(0.5, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.5, 0.0), vec2(0.75, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex2, uv, vec2(0.5, 0.0), vec2(0.75, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.75, 0.0), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex3, uv, vec2(0.75, 0.0), vec2(1.0)); }
    }
}

technique QuadChannel_QuadScreen_3 {
    // Draws four channels in four rows, first to fourth from the top, each its centre band.
    // Reads all four samplers.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(1.0, 0.25)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(1.0, 0.25)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.0, 0.25), vec2(1.0, 0.5)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex1, uv, vec2(0.0, 0.25), vec2(1.0, 0.5)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.0, 0.5), vec2(1.0, 0.75)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex2, uv, vec2(0.0, 0.5), vec2(1.0, 0.75)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(0.0, 0.75), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex3, uv, vec2(0.0, 0.75), vec2(1.0)); }
    }
}

technique QuadChannel_QuadScreen_4 {
    // Draws the first channel's centre in a large zone over the left two thirds and the other
    // three whole down the right third, second to fourth from the top. Reads all four samplers.
    pass {
        vertex { void main() { PlaceZone(vec2(0.0), vec2(2.0 / 3.0, 1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex0, uv, vec2(0.0), vec2(2.0 / 3.0, 1.0)); }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(2.0 / 3.0, 0.0), vec2(1.0, 1.0 / 3.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() {
            colour = LayoutPass(SamplerTex1, uv, vec2(2.0 / 3.0, 0.0), vec2(1.0, 1.0 / 3.0));
        }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(2.0 / 3.0, 1.0 / 3.0), vec2(1.0, 2.0 / 3.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() {
            colour = LayoutPass(SamplerTex2, uv, vec2(2.0 / 3.0, 1.0 / 3.0), vec2(1.0, 2.0 / 3.0));
        }
    }
    pass {
        vertex { void main() { PlaceZone(vec2(2.0 / 3.0), vec2(1.0)); } }
        in vec2 uv;
        out vec4 colour;
        void main() { colour = LayoutPass(SamplerTex3, uv, vec2(2.0 / 3.0), vec2(1.0)); }
    }
}
