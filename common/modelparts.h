#pragma once
// What the function-block and label exports reach through a program's circuit
// engine handle: its instruction table, its parameters and its function-block
// argument table. The circuit engine installs the resolver once; until then
// (and for a null handle) every part is null and the exports do nothing.
class S_ANALYS;
class CSTBL;
class PrmProc;
class FunctionArgument;

struct ModelParts {
  CSTBL* table = nullptr;
  PrmProc* params = nullptr;
  FunctionArgument* funcArgs = nullptr;
};

using ModelPartsResolver = ModelParts (*)(S_ANALYS* model);

void SetModelPartsResolver(ModelPartsResolver resolver);
ModelParts PartsOfModel(S_ANALYS* model);
