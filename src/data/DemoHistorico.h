#pragma once

#include "DemoData.h"

class Connection;

// The company's last months on a demo database whose registers are filled and committed, made the
// way the office makes them: every month each counter machine is read on its customer's closing
// day and the reading saved through the readings' rules (which write its requisition), the office
// types a few requisitions (monthly rentals, scanning, technicians' hours), and once a month, on
// today's day of the month, the requisitions up to the day before are closed and billed by the
// month's processes. `options.months` such months are closed and billed; what was read and typed
// since the last of them (about a month: one reading per machine) stays open for the menus.
// The first reading of a machine is its installation reading (considered quantity 0). Each step
// commits as the program's own do; a refusal or a failed process throws VelmoraError.
void fillDemoHistory(Connection& connection, const DemoOptions& options);
