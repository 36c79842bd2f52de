/*
 * Finds the parts behind an engine handle: an installed resolver answers first, otherwise the
 * engine's own members are lent as raw pointers.
 */
#include "circuitfile/modelparts.h"

#include "circuitfile/circuitengine.h"

namespace {
ModelPartsResolver g_resolver = nullptr;
}

void SetModelPartsResolver(ModelPartsResolver resolver) { g_resolver = resolver; }

ModelParts PartsOfModel(S_ANALYS* model) {
  if (!model) return {};
  if (g_resolver) return g_resolver(model);
  ModelParts parts;
  parts.table = model->table.get();
  parts.params = model->params.get();
  parts.funcArgs = model->funcArgs.get();
  return parts;
}
