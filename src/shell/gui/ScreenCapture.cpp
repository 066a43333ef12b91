/*
 * Takes whole-screen captures for error reports: a BMP first, then a JPEG converted from it, both
 * in folder(). A function-local static holds the folder override, which setFolder sets and folder
 * checks first.
 */
#include "shell/gui/ScreenCapture.h"

#include "framework/ProgramFolders.h"
#include "framework/VelmoraError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace {

QString& folderOverride() {
    static QString folder;
    return folder;
}

} // namespace

QString ScreenCapture::folder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString program = ProgramFolders::outputFolder();
    // An override is used as given; only the default folder is checked for being writable.
    return QFileInfo(program).isWritable() ? program : QDir::tempPath();
}

void ScreenCapture::setFolder(const QString& folder) {
    folderOverride() = folder;
}

QString ScreenCapture::capture(const QString& prefix) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    if (shot.isNull())
        throw VelmoraError(QStringLiteral("Não foi possível capturar a tela."));

    const QDir dir(folder());
    // The BMP name is fixed, so each capture overwrites the last one. Only the JPEG name carries
    // the time stamp, to the second.
    const QString bitmap = dir.filePath(QStringLiteral("erro.bmp"));
    if (!shot.save(bitmap, "BMP"))
        throw VelmoraError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(bitmap));

    const QString jpeg =
        dir.filePath(prefix + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) +
                     QStringLiteral(".jpg"));
    // The JPEG is made by reading the BMP back from disk.
    const QImage image(bitmap);
    if (image.isNull() || !image.save(jpeg, "JPG", 100))
        throw VelmoraError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(jpeg));
    return jpeg;
}
