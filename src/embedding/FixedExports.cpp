// The exports that do nothing and give fixed answers, kept so that hosts written for the whole
// set of functions find every one of them.
#include "embedding/lumivex.h"

bool DatabaseOpen(int32_t /*ignored*/) {
    return true;
}

bool DatabaseSave(int32_t /*ignored*/) {
    return true;
}

int32_t LanguageCurrent(void) {
    return 0;
}

void LanguageSelect(int32_t /*ignored*/) {}

bool PlaylistAdd(int32_t /*ignored*/) {
    return true;
}

bool PlaylistDelete(int32_t /*ignored*/) {
    return true;
}

int32_t PlaylistQuery(int32_t /*ignored*/) {
    return 0;
}

double ShaderAlphaGet(void) {
    return 1.0;
}

void ShaderAlphaSet(double /*ignored*/) {}

int32_t ShaderCurrent(void) {
    return 0;
}

int32_t ShaderLength(void) {
    return 0;
}

bool ShaderSelect(int32_t /*ignored*/) {
    return true;
}

int32_t TickerGet(void) {
    return 0;
}

void TickerSet(int32_t /*ignored*/) {}
