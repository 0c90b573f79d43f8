// Marks the C entry points that liblumivex.so exports; everything else stays hidden.
#pragma once

#define LUMIVEX_EXPORT extern "C" __attribute__((visibility("default")))
