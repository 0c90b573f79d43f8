prelude {
#version 330 core
uniform float A;
}
vertex { void main() {
