#include "app/compiler/carriedoperands.h"

#include "common/messages.h"

namespace {
constexpr int kRealConstantCode = 77;
bool IsFixedBlockCode(int code) { return code >= 113 && code <= 126; }
bool IsCallCode(int code) { return code == 127 || code == 129 || code == 130; }
}  // namespace

bool IsOperandInstructionCode(int code) {
  return (code >= 0 && code <= 16) || (code >= 28 && code <= 31) || code == 111 || code == 135;
}

bool IsConnectorInstructionCode(int code) { return code == 76 || (code >= 104 && code <= 108); }

bool CodeCarriesOperand(int code) {
  return IsOperandInstructionCode(code) || IsConnectorInstructionCode(code) || code == kGeneralBlockCode;
}

bool OperandNotCarried(int code, int recordLength) {
  return code >= 0 && recordLength > 4 && !CodeCarriesOperand(code);
}

MissingPart MissingPartOf(int code) {
  if (IsFixedBlockCode(code)) return MissingPart::kBlockArguments;
  if (IsCallCode(code)) return MissingPart::kCalledName;
  if (code == kRealConstantCode) return MissingPart::kConstant;
  return MissingPart::kOperand;
}

std::string ElementPlace(const std::string& program, int circuitNo, int row, int column) {
  return program + "  " + LookupMsgText("PlacePage") + std::to_string(circuitNo) + " [" + std::to_string(row / 3 + 1) + "][" +
         std::to_string(column / 8 + 1) + "]";
}
