#pragma once
// State shared by all circuit windows of the program.
#include <QPointer>

class TCircuitForm;

// One flag per circuit group (0 the high-speed task, 1 the low-speed task):
// "a window of this group is monitoring". The controller link's monitor port
// is closed only when both are clear.
extern bool MonitoringFlags[2];
// Set while a window enters monitor mode; a second entry meanwhile returns at once.
extern bool MonitorEntryBusy;
// The most recently created circuit window (null once it is gone).
extern QPointer<TCircuitForm> CircuitForm;

// Sets (on) or clears the flag of a group as CSParentCheck gives it: 0 and 1
// name a group; any other value clears both.
void SetMonitoringFlag(int group, bool on);
bool AnyMonitoring();
