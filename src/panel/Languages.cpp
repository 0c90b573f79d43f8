// Font language tags in the order of the language list.
#include "panel/Languages.h"

namespace {

constexpr const char* kFontLanguages[kLanguageCount] = {
    "zh-cn", "zh-tw", "en", "fr", "de", "it", "ja", "ko", "pt", "es",
};

} // namespace

const char* FontLanguage(int language) {
    return kFontLanguages[IsLanguage(language) ? language : kEnglish];
}
