#pragma once
// What the function-block and label exports reach through a program's circuit
// engine handle: its instruction table, its parameters and its function-block
// argument table. By default they are the engine's own; tests may put a
// resolver of their own in place (null restores the default). A null handle
// has no parts and the exports then do nothing.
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
