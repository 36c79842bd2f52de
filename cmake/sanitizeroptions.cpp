// Run-time options of the sanitizer build, compiled into every test program
// (also when it only lists its tests): a finding ends the program with an
// error; leaks are not findings, since Qt and the platform keep their caches to
// the end of the process.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() { return "halt_on_error=1:detect_leaks=0"; }
extern "C" __attribute__((visibility("default"))) const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
#ifdef KDTQ_TSAN_OPTIONS
// The ThreadSanitizer build: a report ends the program with an error; memory
// calls made from inside the uninstrumented Qt and system libraries are not
// judged. TSAN_OPTIONS in the environment comes on top.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_options() { return KDTQ_TSAN_OPTIONS; }
#endif
