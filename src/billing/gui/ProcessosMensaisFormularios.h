#pragma once

// Registers the dialogs of the month's processes (closing, billing and their cancellations) with the
// main window's menus.
void instalaProcessosMensais();
