#pragma once

#include "reports/engine/PageModel.h"
#include "reports/engine/PageRenderer.h"
#include "support/QtPrinters.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

// Positions are compared to a tenth of a millimetre.
inline void esperaPosicao(const report::PageModel& m, const QString& texto, double esquerda, double topo,
                          int pagina = 0) {
    const report::PageElement* e = m.findText(texto, pagina);
    ASSERT_NE(e, nullptr) << texto.toStdString() << " missing on page " << pagina << ": "
                          << m.texts(pagina).join(" | ").toStdString();
    EXPECT_NEAR(e->rect.left(), esquerda, 0.05) << texto.toStdString();
    EXPECT_NEAR(e->rect.top(), topo, 0.05) << texto.toStdString();
}

// The text of a PDF as pdftotext reads it (layout kept).
inline QString textoDoPdf(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo's "Page size:" line and page count.
inline QString infoDoPdf(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
