#pragma once

#include "PageModel.h"

#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace report {

// Draws a laid-out PageModel: on any paged device (a printer, a PDF writer) and into a PDF file.
// It only reads the model; it never lays out or reads data again.
class PageRenderer {
public:
    explicit PageRenderer(const PageModel& model) : m_model(model) {}

    // Draws one page with `painter`, whose origin is the top-left corner of the printable area and
    // whose device has `dpi` dots per inch.
    void drawPage(QPainter& painter, int page, double dpi) const;

    // Draws the given pages (0-based; all when empty) on `device`, one device page each. The
    // device's page layout is set to the model's first. False when nothing could be drawn.
    bool print(QPagedPaintDevice& device, const QList<int>& pages = {}) const;

    // Writes the whole model as a PDF file at `path`, without any window. The file appears only
    // when complete; on failure nothing is left behind and `error` tells why (in Portuguese).
    bool writePdf(const QString& path, QString* error = nullptr) const;

private:
    const PageModel& m_model;
};

} // namespace report
