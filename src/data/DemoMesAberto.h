#pragma once

#include <QDate>

class Transaction;

// A month of open requisitions on a demo database whose registers are filled: one per counter-billed
// machine (types 2 and 3), as its reading would generate it, dated in the 30 days before `today`, and
// a few typed by hand with several services. Enough to close, bill, cancel and bill again from the
// menus. Everything goes through `tr`; the caller commits.
void fillDemoOpenMonth(Transaction& tr, quint32 seed, const QDate& today);
