/*
 * Defines the monitoring state that circuit windows share; a group other than 0 or 1 clears both
 * flags, whatever on says.
 */
#include "app/circuit/circuitglobals.h"

#include "app/circuit/circuitform.h"

bool MonitoringFlags[2] = {false, false};
bool MonitorEntryBusy = false;
QPointer<TCircuitForm> CircuitForm;

void SetMonitoringFlag(int group, bool on) {
  if (group == 0 || group == 1)
    MonitoringFlags[group] = on;
  else
    MonitoringFlags[0] = MonitoringFlags[1] = false;
}

bool AnyMonitoring() { return MonitoringFlags[0] || MonitoringFlags[1]; }
