#pragma once
// A stand-in circuit engine handle for the function-block export and register
// label tests: the exports reach its table, argument table and parameters.
#include "circuitfile/modelparts.h"
#include "common/blockargs.h"
#include "common/codetable.h"
#include "common/paramfile.h"

namespace modelfake {

// What a circuit engine hands the exports: its table and argument table.
struct FakeModel {
  CSTBL* table = nullptr;
  FunctionArgument* funcArgs = nullptr;
  PrmProc* params = nullptr;
  S_ANALYS* handle() { return reinterpret_cast<S_ANALYS*>(this); }
};

inline ModelParts ResolveFake(S_ANALYS* m) {
  auto* f = reinterpret_cast<FakeModel*>(m);
  ModelParts p;
  p.table = f->table;
  p.funcArgs = f->funcArgs;
  p.params = f->params;
  return p;
}

}  // namespace modelfake
