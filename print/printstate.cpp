/*
 * Holds the one set of print state; the surface pointer is borrowed, and its owner must clear it
 * before freeing the surface.
 */
#include "print/printstate.h"

namespace {
PrintSurface* g_surface = nullptr;
}

PrintJobOptions& PrintJob() {
  static PrintJobOptions options;
  return options;
}

PrintSelections& PrintSelection() {
  static PrintSelections selections;
  return selections;
}

PrintSurface* CurrentPrintSurface() { return g_surface; }
void SetCurrentPrintSurface(PrintSurface* surface) { g_surface = surface; }
