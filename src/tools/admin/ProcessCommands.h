#pragma once

class AdminArgs;

// The month's processes from the command line: they run the same core functions as the program's
// dialogs, unattended: no question is asked, the dialog's final message goes to standard output and
// the progress to standard error. Exit codes: 0 the process ran (also when it found nothing to do),
// 1 it failed and nothing was written, 2 a usage error, a bad date or an unknown customer code.
namespace ProcessCommands {

int close(const AdminArgs& args);
int cancelClose(const AdminArgs& args);
int bill(const AdminArgs& args);
int cancelBilling(const AdminArgs& args);
// Estimated readings for the machines nobody read in the cycle that ends on --date.
int estimateReadings(const AdminArgs& args);

} // namespace ProcessCommands
