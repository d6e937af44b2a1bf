// Mesa's GL driver leaves its shader compiler's allocations behind in modules
// it unloads at the end of the process, which the leak check can only name as
// unknown: in a sanitized build these tests run with leak detection off, every
// other check on. Read by AddressSanitizer at start-up; unused otherwise.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
