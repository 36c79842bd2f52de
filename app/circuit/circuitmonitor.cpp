// The monitor view of the circuit window: the refresh of the drive's values and
// the power flow over the shown circuit, and the monitor's close query.
//
// Not built yet: a refresh reads nothing, and the close query always allows.
#include "app/circuit/circuitform.h"

void TCircuitForm::RefreshCircuitMonitor() {}

bool TCircuitForm::MonitorCloseQuery() { return true; }
