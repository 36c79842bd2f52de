#pragma once
// Marks a C function that a shared library offers to the others. Everything else
// stays hidden inside the library that compiled it.
#define KDTQ_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define KDTQ_EXTERN_C_BEGIN extern "C" {
#define KDTQ_EXTERN_C_END }
#else
#define KDTQ_EXTERN_C_BEGIN
#define KDTQ_EXTERN_C_END
#endif

// Records stored in files or exchanged byte-wise between libraries.
#define KDTQ_PACKED __attribute__((packed))
