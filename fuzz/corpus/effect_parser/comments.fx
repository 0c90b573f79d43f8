// a comment with a brace {
prelude { /* uniform float Hidden; */
#version 330 core
uniform mat4 WorldViewProj; // }
uniform bool On; uniform int N; uniform vec2 P; uniform vec3 Q;
}
vertex { in vec3 inPosition; void main() { gl_Position = WorldViewProj * vec4(inPosition, 1.0); } }
/* technique Gone { pass { } } */
technique Kept { pass { out vec4 colour; void main() { colour = vec4(On ? 1.0 : 0.0); } } }
