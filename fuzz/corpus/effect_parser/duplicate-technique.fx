prelude {
#version 330 core
}
technique A { pass { } }
technique A { pass { } }
