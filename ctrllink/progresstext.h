#pragma once
// Texts for the host's progress callback.
#include <string>

namespace ctrllink {

// Formats and hands the text to the progress callback with code.
void ProgressF(int code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// The system's own Japanese progress texts, kept as CP932.
std::string J(const char* utf8);

}  // namespace ctrllink
