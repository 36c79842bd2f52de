/*
 * Passes a model to the installed resolver, or yields null parts without one.
 */
#include "common/modelparts.h"

namespace {
ModelPartsResolver g_resolver = nullptr;
}

void SetModelPartsResolver(ModelPartsResolver resolver) { g_resolver = resolver; }

ModelParts PartsOfModel(S_ANALYS* model) {
  if (!model || !g_resolver) return {};
  return g_resolver(model);
}
