// Defaults for the sanitizer build of the media tests: whole stacks on allocation, so the
// library-internal leaks listed in tests/lsan.supp can be matched by name. Unused otherwise.
extern "C" {

__attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "suppressions=" LUMIVEX_LSAN_SUPPRESSIONS;
}
}
