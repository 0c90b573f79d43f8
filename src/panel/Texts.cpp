// The localized text table: terms 0..8 read the same in every language; 9..12 differ.
#include "panel/Texts.h"

// Keeps the labels in one constant array indexed by term and then by language, and looks them up
// with both indexes checked. The macro fills a whole row by repeating one literal ten times, so it
// must grow along with kLanguageCount: entries left out of a row would be null pointers.
#define SAME_IN_ALL(text)                                                                          \
    { text, text, text, text, text, text, text, text, text, text }

// Rows are matched to Term by position alone, so a row inserted or moved here shifts the labels of
// the terms after it unless the enum changes too.
const char* const g_LocalText[kTermCount][kLanguageCount] = {
    SAME_IN_ALL("play"),
    SAME_IN_ALL("pause"),
    SAME_IN_ALL("stop"),
    SAME_IN_ALL("next"),
    SAME_IN_ALL("play all"),
    SAME_IN_ALL("pause all"),
    SAME_IN_ALL("stop all"),
    SAME_IN_ALL("loop"),
    SAME_IN_ALL("mute"),
    {
        "全屏",
        "全屏",
        "Toggle Fullscreen",
        "Plein écran",
        "Voller Schirm",
        "Schermo pieno",
        "「フルスクリーン」",
        "전화면",
        "Tela cheia",
        "Pantalla completa",
    },
    {
        "档案",
        "檔案",
        "File",
        "Dossier",
        "Akte",
        "Lima",
        "「ファイル」",
        "파일",
        "Lima",
        "Archivo",
    },
    {
        "储存 QPF (F11)",
        "儲存 QPF (F11)",
        "Save QPF (F11)",
        "économiser QPF (F11)",
        "Außer QPF (F11)",
        "Risparmi QPF (F11)",
        "「救いなさい」QPF (F11)",
        "저장하십시오 QPF (F11)",
        "Excepto como QPF (F11)",
        "Excepto QPF (F11)",
    },
    {
        "帮助 (F1)",
        "幫助 (F1)",
        "Help (F1)",
        "Aide (F1)",
        "Hilfe (F1)",
        "Aiuto (F1)",
        "「助け」(F1)",
        "도움 (F1)",
        "Ajuda (F1)",
        "Ayuda (F1)",
    },
};

#undef SAME_IN_ALL

const char* LocalText(int term, int language) {
    if (term < 0 || term >= kTermCount)
        return "";
    // The fallback is applied to the column only; the row was checked above.
    return g_LocalText[term][IsLanguage(language) ? language : kEnglish];
}
