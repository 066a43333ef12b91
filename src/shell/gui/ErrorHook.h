#pragma once

#include "shell/gui/ErrorWindowContext.h"

// Routes every unhandled error to the error window (see VelmoraApplication); the main window
// installs it when it is created.
void installErrorHook(ErrorWindowContext context);
// Back to the plain error box.
void removeErrorHook();

// The hook: drops the two ignored messages; otherwise takes a screen capture, shows the error
// window modally and deletes the capture when the window has closed.
void ErroSistema(const ErrorWindowContext& context, const QString& message);
