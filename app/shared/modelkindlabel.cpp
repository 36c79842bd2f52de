/*
 * Looks up a drive kind's label and falls back to the kind itself when the lookup gives nothing or
 * echoes the key.
 */
#include "app/shared/modelkindlabel.h"

#include <algorithm>

#include "common/messages.h"

std::string ModelKindLabel(const std::string& kind) {
  if (kind.empty() || kind.size() > 40 ||
      !std::all_of(kind.begin(), kind.end(), [](char c) { return c > ' ' && static_cast<unsigned char>(c) < 0x7F; }))
    return kind;
  const std::string key = "ModelKind_" + kind;
  const std::string label = GetMsgPtr(key.c_str());
  return label.empty() || label == key ? kind : label;
}
