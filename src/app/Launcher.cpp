// The lumivex executable: everything lives in liblumivex.so.
#include "app/Entry.h"

int main() {
    return LumivexMain(nullptr, nullptr);
}
