#pragma once

#include <QString>
#include <QStringList>

// The month's processes from the command line: close, cancel-close, bill, cancel-billing. They run
// the same core functions as the program's dialogs, unattended: no question is asked, the dialog's
// final message goes to standard output and the progress to standard error.
//
// Exit codes: 0 the process ran (also when it found nothing to do), 1 it failed and nothing was
// written, 2 a usage error or a bad date.

namespace ProcessCommands {

extern const char* const kCloseUsage;
extern const char* const kCancelCloseUsage;
extern const char* const kBillUsage;
extern const char* const kCancelBillingUsage;

bool isProcessCommand(const QString& command);
// `arguments` are the ones after the command's name.
int run(const QString& command, const QStringList& arguments);

} // namespace ProcessCommands
