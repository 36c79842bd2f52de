#pragma once
// The DCL implode codec of the system's libstorm: zip compression method 10,
// binary or ASCII coding, a 1024, 2048 or 4096-byte dictionary. All data passes
// through the two callbacks; the caller owns the work area and the parameter
// block that the callbacks receive.
#include <cstddef>

extern "C" {
typedef unsigned int (*DclReadFn)(char* buffer, unsigned int* size, void* param);
typedef void (*DclWriteFn)(char* buffer, unsigned int* size, void* param);

// Result 0 success; any other value an error.
unsigned int implode(DclReadFn read, DclWriteFn write, char* work, void* param, unsigned int* type,
                     unsigned int* dictSize);
unsigned int explode(DclReadFn read, DclWriteFn write, char* work, void* param);
}

inline constexpr unsigned int kDclBinary = 0;
inline constexpr unsigned int kDclAscii = 1;
inline constexpr unsigned int kDclDict4096 = 4096;

// The work areas are 36312 (implode) and 12596 (explode) bytes in the 32-bit
// layout; the 64-bit library keeps pointers in them and writes past 12596, so
// both are allocated at twice that size.
inline constexpr std::size_t kImplodeWorkSize = 2 * 36312;
inline constexpr std::size_t kExplodeWorkSize = 2 * 12596;
