#pragma once

#include "shell/gui/VelmoraApplication.h"

#include <QCoreApplication>

// The program's own application object, made once per test program by whichever test needs it first
// (offscreen unless the environment says otherwise).
inline void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velmora-tests";
    static char* argv[] = {name, nullptr};
    static VelmoraApplication* app = new VelmoraApplication(argc, argv);
    (void)app;
}
