// The monitor view of the circuit window: the refresh of the drive's values and
// the power flow over the shown circuit, and the monitor's close query.
//
// Not built yet: a refresh reads nothing, the close query always allows, a
// grid cell of monitor mode is drawn as in read mode and nothing is drawn into
// the snapshot bitmap.
#include "app/circuit/circuitform.h"

void TCircuitForm::RefreshCircuitMonitor() {}

bool TCircuitForm::MonitorCloseQuery() { return true; }

void TCircuitForm::DrawMonitorGridCell(QPainter& canvas, int column, int row, const QRect&) {
  PaintCell(canvas, column, row);
}

void TCircuitForm::DrawMonitorCell(int, int) {}
