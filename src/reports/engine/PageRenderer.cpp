/*
 * Draws a laid-out page model with QPainter. drawPage scales each element's millimetre rectangle
 * to device pixels and paints it by kind. print sends a list of pages to a paged device, one
 * device page each. writePdf runs print on a PDF writer over a save file, so the target file is
 * replaced only after drawing succeeded.
 */
#include "PageRenderer.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

void PageRenderer::drawPage(QPainter& painter, int page, double dpi) const {
    if (page < 0 || page >= m_model.pageCount())
        return;
    // Pixels per millimetre: at 600 dpi that is 600 / 25.4 ≈ 23.6, so a 10 mm wide rect becomes
    // about 236 px.
    const double k = dpi / 25.4;
    const auto px = [k](const QRectF& mm) {
        return QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k);
    };
    // Saved and restored around the loop so the pen, brush, font and hints set here do not stay on
    // the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageElement& e : m_model.pages[page].elements) {
        const QRectF r = px(e.rect);
        QPen pen(QColor::fromRgba(e.color));
        // A 0.2 mm pen at 600 dpi is about 4.7 px wide.
        pen.setWidthF(e.penWidth * k);
        switch (e.kind) {
        case PageElement::Kind::Text: {
            painter.setPen(QColor::fromRgba(e.color));
            painter.setFont(m_model.fonts.at(e.font));
            int flags = static_cast<int>(e.alignment);
            if (e.wordWrap)
                flags |= Qt::TextWordWrap;
            if (e.clip) {
                painter.save();
                painter.setClipRect(r);
                painter.drawText(r, flags, e.text);
                painter.restore();
            } else {
                painter.drawText(r, flags | Qt::TextDontClip, e.text);
            }
            break;
        }
        case PageElement::Kind::Line:
            painter.setPen(pen);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case PageElement::Kind::Rectangle:
            // A penWidth of 0 means no outline and a fill of 0 means no brush. The brush is reset
            // afterwards so later elements are not filled.
            painter.setPen(e.penWidth > 0 ? pen : QPen(Qt::NoPen));
            painter.setBrush(e.fill ? QBrush(QColor::fromRgba(e.fill)) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            break;
        case PageElement::Kind::Image: {
            const QImage& image = m_model.images.at(e.image);
            QRectF target = r;
            // With the aspect kept, the picture is scaled into rect's size and pinned to its
            // top-left corner. For example, with KeepAspectRatio a 200×100 image in a 50×50 mm
            // rect draws 50×25 mm at the top.
            if (e.aspect != Qt::IgnoreAspectRatio) {
                QSizeF s = QSizeF(image.size()).scaled(r.size(), e.aspect);
                target = QRectF(r.topLeft(), s);
            }
            painter.drawImage(target, image);
            break;
        }
        }
    }
    painter.restore();
}

bool PageRenderer::print(QPagedPaintDevice& device, const QList<int>& pages) const {
    QList<int> list = pages;
    if (list.isEmpty())
        for (int i = 0; i < m_model.pageCount(); ++i)
            list << i;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpi = device.logicalDpiX();
    bool first = true;
    for (int p : list) {
        // begin() has already opened the first page, so a new page is started only before each
        // later one.
        if (!first)
            device.newPage();
        first = false;
        drawPage(painter, p, dpi);
    }
    painter.end();
    return true;
}

bool PageRenderer::writePdf(const QString& path, QString* error) const {
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    {
        // Scoped so the writer finishes its output into the file before commit(). On a failed
        // print, cancelWriting() drops the temporary file.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setPageLayout(m_model.layout);
        writer.setTitle(m_model.title);
        writer.setCreator(QStringLiteral("Velmora"));
        if (!print(writer)) {
            file.cancelWriting();
            return fail(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
        }
    }
    if (!file.commit())
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace report
