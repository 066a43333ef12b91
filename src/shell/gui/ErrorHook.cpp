#include "shell/gui/ErrorHook.h"

#include "framework/VelmoraError.h"
#include "shell/ErrorTranslation.h"
#include "shell/gui/ScreenCapture.h"
#include "shell/gui/TfrmErroSistema.h"
#include "shell/gui/VelmoraApplication.h"

#include <QFile>
#include <QPlainTextEdit>

namespace {

void showErrorWindow(const ErrorWindowContext& context, const QString& message, const QString& capture) {
    if (context.setJpgGerado)
        context.setJpgGerado(capture);
    TfrmErroSistema frm(context, context.mainWindow);
    frm.jpggerado = capture;
    frm.mmErro()->setPlainText(message);
    frm.exec();
    if (!capture.isEmpty())
        QFile::remove(capture);
}

} // namespace

void installErrorHook(ErrorWindowContext context) {
    VelmoraApplication::setErrorHook(
        [context = std::move(context)](const QString& message) { ErroSistema(context, message); });
}

void removeErrorHook() {
    VelmoraApplication::setErrorHook({});
}

void ErroSistema(const ErrorWindowContext& context, const QString& message) {
    if (isIgnoredError(message))
        return;
    QString capture;
    try {
        capture = ScreenCapture::capture(QStringLiteral("VelmoraEmpresa"));
    } catch (const VelmoraError& e) {
        // A failed capture is an error of its own; it is shown first, without trying to capture
        // again, and the error that was being reported still follows.
        showErrorWindow(context, e.message(), {});
    }
    showErrorWindow(context, message, capture);
}
