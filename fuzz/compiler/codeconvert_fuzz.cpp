// The image build's reading of a code file on arbitrary bytes: conversion into
// words, counting, the code image, the attribute table and the image text stay
// inside their buffers, and the operand groups never take more room than the
// converted code holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/compiler/codeconvert.h"
#include "app/compiler/imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first three bytes give one block's constant place (its opcode, the
  // first constant byte and how many there are); the rest is the code file.
  BlockConstantPlaces places;
  if (size >= 3) {
    places[data[0]] = BlockConstantPlace{data[1] % 32, data[2] % 32};
    data += 3;
    size -= 3;
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  OperandGroupList groups;
  const std::vector<std::string> lines = SplitTextLines(text);
  const std::vector<std::string> converted = ConvertCodeLines(lines, groups, places);
  const int bytes = CountCodeLineBytes(converted);
  const int allowance = OperandGroupAllowance(converted);
  if (bytes < 0 || allowance < 0 || allowance > bytes) __builtin_trap();

  std::vector<std::string> list = converted;
  list.push_back(kEndWordLine);
  std::vector<uint8_t> code;
  int field = -1, line = -1;
  const size_t imageSize = static_cast<size_t>(bytes) + 4 + 2;
  if (AssembleCodeImage(list, imageSize, code, &field, &line)) {
    if (code.size() != imageSize) __builtin_trap();
  } else if (line < 0 || static_cast<size_t>(line) >= list.size()) {
    __builtin_trap();
  }

  PAreaRecords table;
  FillAttributeTable(table, groups.lines, nullptr);
  UserProgramImage img;
  img.fileName = text.substr(0, 12);
  img.labelComments = text.substr(0, 64);
  img.code = code;
  img.sizeH = bytes;
  img.allowH = allowance;
  for (size_t n = 0; n < img.attributes.size(); ++n) img.attributes[n] = PackPAreaAttribute(table[n]);
  if (CodeFits(LayOutImage(0, img.labelComments.size()).codeStart, img.code.size()))
    (void)(ImageText(img) + ImageTail({1, 2, 3, 4}));
  return 0;
}
