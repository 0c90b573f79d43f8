// The lumivex executable: everything lives in liblumivex.so.
#include <malloc.h>

#include "app/Entry.h"

int main(int argc, char** argv) {
    // Video frames are megabytes each, and their pipelines come and go with every playlist step.
    // Above glibc's moving threshold they come from its heaps, which hold on to them (the soak
    // benchmark's player grew to 1.2 GB in minutes); mapped, they go back when freed. A fixed
    // threshold also keeps glibc from raising it after each free. A host that loads the library
    // keeps its own allocator settings.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    return LumivexMain(argc, argv);
}
