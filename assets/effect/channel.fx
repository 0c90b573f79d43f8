// The channel passes, one target pixel per texel of the channel's picture (the padding right of a
// YUV picture is not drawn), and the final pass from the composite to the back buffer. The YUV
// passes decode by the stream's colorimetry (YuvRange, YuvMatrix) over SrcPictureWidth texels.

technique Simple {
    // Draws an RGB channel texture as it is, one target pixel per texel.
    // Reads SamplerTex0 (X8R8G8B8).
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            colour = vec4(texelFetch(SamplerTex0, TexelAt(SamplerTex0, uv), 0).rgb, 1.0);
        }
    }
}

technique SimpleYUY2 {
    // Draws a YUY2 frame as colour, one target pixel per texel: texel x holds (Y of pixel x, U)
    // at even x and (Y of pixel x, V) at odd x. Reads SamplerTex0 (A8L8: .r first byte, .g second).
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            vec3 yuv = Fetch422(SamplerTex0, uv, true);
            colour = vec4(YuvToRgb(yuv.x, yuv.y, yuv.z), 1.0);
        }
    }
}

technique SimpleUYVY {
    // Draws a UYVY frame as colour, one target pixel per texel: texel x holds (U, Y of pixel x)
    // at even x and (V, Y of pixel x) at odd x. Reads SamplerTex0 (A8L8: .r first byte, .g second).
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            vec3 yuv = Fetch422(SamplerTex0, uv, false);
            colour = vec4(YuvToRgb(yuv.x, yuv.y, yuv.z), 1.0);
        }
    }
}

technique SimpleYV12 {
    // Draws a YV12 frame, repacked by the renderer to Y0 U Y1 V, as colour, one target pixel per
    // texel (the YUY2 order). Reads SamplerTex0 (A8L8: .r first byte, .g second).
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() {
            vec3 yuv = Fetch422(SamplerTex0, uv, true);
            colour = vec4(YuvToRgb(yuv.x, yuv.y, yuv.z), 1.0);
        }
    }
}

technique ColorControls {
    // Draws the composite stretched over the back buffer through the colour controls (hue,
    // saturation, contrast, brightness). Reads SamplerTex0.
    pass {
        in vec2 uv;
        out vec4 colour;
        void main() { colour = vec4(ColourControl(Tap(SamplerTex0, uv)), 1.0); }
    }
}
