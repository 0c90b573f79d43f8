prelude {
#version 330 core
uniform float A;
uniform vec4 UvBase[20];
uniform sampler2D SamplerTex0;
}
prelude vertex {
out vec2 uv;
}
vertex {
in vec3 inPosition;
in vec2 inTexCoord;
void main() { gl_Position = vec4(inPosition, A); uv = inTexCoord; }
}
sampler SamplerTex0 { MinFilter = LINEAR; MagFilter = POINT; MipFilter = NONE; AddressU = CLAMP; AddressV = MIRROR; }
technique One {
    pass { out vec4 c; void main() { c = vec4(A); } }
    pass p1 { out vec4 c; void main() { c = vec4(1.0); } }
}
technique Two {
    pass {
        vertex { void main() { gl_Position = vec4(0.0); } }
        out vec4 c; void main() { c = vec4(B()); }
    }
}
prelude {
float B() { return A * 2.0; }
}
fuse {
vec4 Fused(vec2 at) { return texture(SamplerTex0, at); }
}
technique Three unfused SamplerTex0 {
    pass { out vec4 c; void main() { c = vec4(B()); } }
}
