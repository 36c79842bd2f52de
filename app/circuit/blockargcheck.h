#pragma once
// Whether the operands typed into a function block's parameter window fit the
// block: each argument asks for an operand of one value type (bit, integer or
// real) or takes any. The same check runs at every OK, before anything is
// stored, and names every argument that does not fit.
#include <string>
#include <vector>

#include "common/blockrecord.h"

struct ArgumentMisfit {
  int index = 0;         // the argument (0-based)
  bool unknown = false;  // the text names no operand at all (else: an operand of the wrong kind)
};

// operands: the text typed for each argument of the block (empty: none). The
// block's kind and place come from the context; the argument types from the
// block's definition or its argument file.
std::vector<ArgumentMisfit> MisfitArguments(const ElementContext& block, const std::vector<std::string>& operands);

// What argument `index` of the block takes, in the user's language: its value
// type and the operand areas of that type ("Input takes a real operand: gr,
// mr, ..."), the argument named by `label`. Empty when it takes any operand.
std::string TakenOperandsText(const ElementContext& block, int index, const std::string& label);
