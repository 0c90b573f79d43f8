// The lumivex executable: everything lives in liblumivex.so.
#include "app/Entry.h"

int main(int argc, char** argv) {
    return LumivexMain(argc, argv);
}
