#include <gtest/gtest.h>

#include "shell/gui/VelmoraApplication.h"
#include "support/TestApplication.h"

#include <QCoreApplication>
#include <QTranslator>

namespace {

// Qt's own buttons and dialogs speak the office's language (the translations come with the
// package's dependency qt6-translations-l10n).
TEST(TraducoesQt, QtsOwnTextsComeInPortuguese) {
    ensureApplication();
    ASSERT_TRUE(VelmoraApplication::instalaTraducoesQt(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    // The other tests read Qt's texts as they were.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace
