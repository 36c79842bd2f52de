#pragma once
// The drive kinds keep their names wherever they are stored (a project file
// records its model by name); the user reads them in his language.
#include <string>

// The label of a drive kind (message key "ModelKind_" + name) in the user's
// language; any other text unchanged.
std::string ModelKindLabel(const std::string& kind);
