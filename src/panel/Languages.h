// The ten interface languages by index (the value of g_nLanguage and of tb_language.selection)
// and what each asks of the fonts.
#pragma once

constexpr int kLanguageCount = 10;
constexpr int kEnglish = 2;

// True for an index of the table.
constexpr bool IsLanguage(long long index) {
    return index >= 0 && index < kLanguageCount;
}

// fontconfig's language tag for the language (English for an index outside the table): Chinese,
// Japanese and Korean labels take their own language's glyph shapes where a font has them.
const char* FontLanguage(int language);
