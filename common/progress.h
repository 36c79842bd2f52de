#pragma once
// The progress callback: every progress and status report of the libraries goes
// to the program through one plain function pointer (text, code). The program
// hands it to the libraries it initialises; the circuit library also publishes
// it for the whole process, where a library without an initialisation of its
// own (the archive library) picks it up. It is published in-process only, never
// as an address in the registry.
#include "platform/processhub.h"

typedef void (*ProgressCallback)(const char* text, int code);

inline void PublishProgressCallback(ProgressCallback callback) { kdtq::SharedProcessHub().progress = callback; }
// Null until published.
inline ProgressCallback PublishedProgressCallback() { return kdtq::SharedProcessHub().progress; }
