/*
 * Sorts element codes into classes by fixed ranges and derives from them whether an element's
 * operand survives in the code, which part is missing if not, and how its place is written. The
 * functions hold no state; OperandNotCarried combines the class tests with the two lengths.
 */
#include "app/compiler/carriedoperands.h"

#include "common/recordoperands.h"
#include "common/messages.h"

namespace {
constexpr int kRealConstantCode = 77;
bool IsFixedBlockCode(int code) { return code >= 113 && code <= 126; }
bool IsCallCode(int code) { return code == 127 || code == 129 || code == 130; }
}  // namespace

bool IsOperandInstructionCode(int code) {
  return (code >= 0 && code <= 16) || (code >= 28 && code <= 31) || code == 111 || code == 135;
}

bool IsConnectorInstructionCode(int code) { return code == 76 || IsConnectorCode(code); }

bool IsConnectorCode(int code) { return code >= 104 && code <= 109; }

std::string ConnectorMark(int code) {
  // Bit (92), integer (93) and real (94) marks: ends 104..106, starts 107..109.
  const int area = 92 + (code - 104) % 3;
  // The braces build the string from four single characters, so the zero byte stays inside it.
  // Code 108 gives area 92 + 4 % 3 = 93.
  return {static_cast<char>(area), '\0', static_cast<char>(kConnectorMarkAddress & 0xFF),
          static_cast<char>(kConnectorMarkAddress >> 8)};
}

bool OperandNotCarried(int code, int recordLength, int instructionLength) {
  if (code < 0 || recordLength <= 4) return false;
  // A general block's code is as long as its block entry makes it (whatever
  // [code] gives its opcode); a connector's opcode names its mark.
  if (code == kGeneralBlockCode || IsConnectorCode(code)) return false;
  // Code 5 with an 8-byte record is carried by a 6-byte instruction but not by a 4-byte one; code
  // 77 is in neither class, so its constant is reported whatever the length.
  const bool madeFromRecord = IsOperandInstructionCode(code) || IsConnectorInstructionCode(code);
  return !(madeFromRecord && instructionLength > 4);
}

MissingPart MissingPartOf(int code) {
  if (IsFixedBlockCode(code)) return MissingPart::kBlockArguments;
  if (IsCallCode(code)) return MissingPart::kCalledName;
  if (code == kRealConstantCode) return MissingPart::kConstant;
  return MissingPart::kOperand;
}

std::string ElementPlace(const std::string& program, int circuitNo, int row, int column) {
  // Row 7 and column 8, both counted from 0, give "[3][2]".
  return program + "  " + LookupMsgText("PlacePage") + std::to_string(circuitNo) + " [" + std::to_string(row / 3 + 1) + "][" +
         std::to_string(column / 8 + 1) + "]";
}
