// The faces a font draws with: the face fontconfig matches for the requested name, weight and
// slant, then the faces fontconfig ranks after it, loaded only when a code point needs them (so
// Chinese, Japanese and Korean text shows with a Latin face). All faces share one cell height.
// Window thread only.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace gfx {

struct FtLibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FtFaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct FcFontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
using FtLibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, FtLibraryDeleter>;
using FtFacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FtFaceDeleter>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

class FontFaces {
public:
    struct Face {
        FtFacePtr face;
        std::string family;
        bool embolden = false; // the face is lighter than asked: thicken its outlines
    };

    // weight as Windows numbers it (400 normal, 700 bold); cellHeight in pixels. language: a
    // language tag ("ja", "zh-tw"; empty for none) that fontconfig's rules rank faces by, so Han
    // characters take the shapes of that language where an installed font has them.
    static HRESULT Open(std::string_view faceName, int cellHeight, int weight, bool italic,
                        std::string_view language, std::unique_ptr<FontFaces>* out,
                        std::string* error);

    // The face that has this code point (the primary face when none has it) and its glyph index.
    Face& FaceFor(char32_t codePoint, FT_UInt* glyphIndex);
    Face& Primary() { return *faces_.front(); }

private:
    FontFaces() = default;
    Face* Load(int candidate);

    std::shared_ptr<FcConfig> config_; // shared by the fonts alive, freed with the last
    FtLibraryPtr library_;
    FcFontSetPtr candidates_;                  // fontconfig's ranking, best first
    std::vector<std::unique_ptr<Face>> faces_; // loaded faces; [0] is the primary one
    std::vector<bool> tried_;                  // by candidate: load attempted
    int cellHeight_ = 0;
    int fcWeight_ = FC_WEIGHT_REGULAR;
};

} // namespace gfx
