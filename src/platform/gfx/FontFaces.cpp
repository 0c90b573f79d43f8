// Face matching through fontconfig and loading through FreeType.
#include "platform/gfx/FontFaces.h"

namespace gfx {

namespace {

// Ranks the installed fonts once for a request, then opens their files on demand. Open builds a
// fontconfig pattern, sorts the candidates and loads the first that works as the primary face;
// FaceFor later walks the loaded faces and then the untried candidates. Load is the one place that
// opens a font file, and it records the attempt in tried_. Faces belong to the FreeType library
// and must go before it, which the member order in the class ensures.
struct FcPatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

// fontconfig's configuration for all fonts alive; loaded again when fonts are made after the last
// went (a private configuration, unlike FcInit's, can be given back whole).
std::shared_ptr<FcConfig> SharedConfig() {
    // A weak pointer, so this static does not keep the configuration alive once the last font
    // drops its share.
    static std::weak_ptr<FcConfig> shared;
    std::shared_ptr<FcConfig> config = shared.lock();
    if (!config) {
        FcConfig* loaded = FcInitLoadConfigAndFonts();
        if (loaded == nullptr) {
            return nullptr;
        }
        config.reset(loaded, FcConfigDestroy);
        shared = config;
    }
    return config;
}

bool SetCellHeight(FT_Face face, int cellHeight) {
    if (FT_IS_SCALABLE(face)) {
        // Direct3D's font height is the cell height: ascent plus descent.
        FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, cellHeight * 64, 0, 0};
        // The request is in 1/64 pixel: a cell height of 20 is passed as 1280.
        return FT_Request_Size(face, &request) == 0;
    }
    // A face with only bitmap sizes takes its first one, whatever height was asked for.
    return face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0;
}

} // namespace

HRESULT FontFaces::Open(std::string_view faceName, int cellHeight, int weight, bool italic,
                        std::string_view language, std::unique_ptr<FontFaces>* out,
                        std::string* error) {
    std::unique_ptr<FontFaces> faces(new FontFaces());
    FT_Library library = nullptr;
    faces->config_ = SharedConfig();
    if (!faces->config_ || FT_Init_FreeType(&library) != 0) {
        *error = "FreeType or fontconfig could not start";
        return E_FAIL;
    }
    faces->library_.reset(library);
    faces->cellHeight_ = cellHeight;
    // fontconfig has a weight scale of its own: 400 becomes 80 and 700 becomes 200.
    faces->fcWeight_ = FcWeightFromOpenType(weight > 0 ? weight : 400);

    FcPatternPtr pattern(FcPatternCreate());
    const std::string family(faceName);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, faces->fcWeight_);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, cellHeight);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!language.empty()) {
        const std::string tag(language);
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(tag.c_str()));
    }
    // Both substitutions must come before the sort: they apply the configured aliases and fill in
    // values the pattern leaves open.
    FcConfigSubstitute(faces->config_.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    faces->candidates_.reset(
        FcFontSort(faces->config_.get(), pattern.get(), FcTrue, nullptr, &result));
    if (!faces->candidates_ || faces->candidates_->nfont == 0) {
        *error = "no installed font matches \"" + family + "\"";
        return E_FAIL;
    }
    faces->tried_.assign(static_cast<std::size_t>(faces->candidates_->nfont), false);
    for (int i = 0; i < faces->candidates_->nfont; ++i) {
        if (faces->Load(i) != nullptr) {
            *out = std::move(faces);
            return S_OK;
        }
    }
    *error = "no font file for \"" + family + "\" could be opened";
    return E_FAIL;
}

FontFaces::Face* FontFaces::Load(int candidate) {
    // Set before the file is opened, so one that fails is not tried again for each new character.
    tried_[static_cast<std::size_t>(candidate)] = true;
    FcPattern* font = candidates_->fonts[candidate];
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) {
        return nullptr;
    }
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FT_Face raw = nullptr;
    if (FT_New_Face(library_.get(), reinterpret_cast<const char*>(file), index, &raw) != 0) {
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->face.reset(raw);
    if (!SetCellHeight(raw, cellHeight_)) {
        return nullptr;
    }
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
        face->family = reinterpret_cast<const char*>(family);
    }
    int faceWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &faceWeight);
    // Bold asked for (200) with a regular face (80) is thickened; a demibold face (180) is left as
    // it is.
    face->embolden = fcWeight_ >= FC_WEIGHT_BOLD && faceWeight < FC_WEIGHT_DEMIBOLD;
    // The vector holds pointers, so a Face keeps its address when the vector grows and references
    // handed out by FaceFor stay valid.
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

FontFaces::Face& FontFaces::FaceFor(char32_t codePoint, FT_UInt* glyphIndex) {
    // Loaded faces are asked first, in load order, so no file is opened while one of them has the
    // glyph.
    for (auto& face : faces_) {
        *glyphIndex = FT_Get_Char_Index(face->face.get(), codePoint);
        if (*glyphIndex != 0) {
            return *face;
        }
    }
    for (int i = 0; i < candidates_->nfont; ++i) {
        if (tried_[static_cast<std::size_t>(i)]) {
            continue;
        }
        // The character set comes from fontconfig's own data, so a font without this code point is
        // ruled out without opening its file.
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(candidates_->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
            FcCharSetHasChar(charset, codePoint) != FcTrue) {
            continue;
        }
        Face* face = Load(i);
        if (face != nullptr) {
            *glyphIndex = FT_Get_Char_Index(face->face.get(), codePoint);
            if (*glyphIndex != 0) {
                return *face;
            }
        }
    }
    *glyphIndex = 0; // nobody has it: the primary face's missing-glyph box
    return Primary();
}

} // namespace gfx
