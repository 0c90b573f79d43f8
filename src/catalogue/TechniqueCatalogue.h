// The shader catalogue: the 52 techniques of the effect file in the order the profile,
// the panel's shader list and the engine's shaderIndex share, and the five techniques the program
// asks for by name besides them.
#pragma once

#include <array>

struct TechniqueEntry {
    const char* techniqueName; // as the effect file names it
    const char* displayName;   // as the panel's shader list shows it
};

constexpr int kTechniqueCount = 52;
extern const std::array<TechniqueEntry, kTechniqueCount> kTechniqueCatalogue;

// Selected in a new profile: "DuoChannel_PictureInPicture_3in1".
constexpr int kDefaultTechnique = 41;

constexpr const char* kTechniqueSimple = "Simple";
constexpr const char* kTechniqueSimpleYUY2 = "SimpleYUY2";
constexpr const char* kTechniqueSimpleUYVY = "SimpleUYVY";
constexpr const char* kTechniqueSimpleYV12 = "SimpleYV12";
constexpr const char* kTechniqueColorControls = "ColorControls";
