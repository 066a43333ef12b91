#pragma once

#include "reports/engine/PageModel.h"

#include <QPrintPreviewDialog>
#include <functional>
#include <memory>

class QPrinter;

namespace report {

// The preview of a laid-out report: Qt's print preview over the report's PageModel, with printing
// through the system's printers and an "Exportar PDF" action (the file name suggested is the
// report's title). Repaints (zoom, page setup) draw the same model again; the report's data and
// hooks are not touched.
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    struct Options {
        bool maximized = false;
        bool fitZoom = true;
    };

    ReportPreview(PageModel model, const Options& options, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PageModel& model() const { return m_model; }
    QAction* exportPdfAction() const { return m_exportPdf; }

    // Modal preview: returns when the user closes it.
    static void exec(PageModel model, const Options& options, QWidget* parent = nullptr);
    // Non-modal preview: shown and freed when closed.
    static ReportPreview* open(PageModel model, const Options& options, QWidget* parent = nullptr);

    // Runs when the report goes to a printer (not for the preview's own drawing).
    std::function<void()> onPrint;

    // What asks for the PDF file name (empty: cancelled); tests replace it.
    using FileNameQuestion = std::function<QString(QWidget* parent, const QString& suggested)>;
    static void setFileNameQuestion(FileNameQuestion question);

    // Writes the PDF, asking for the file name; false when cancelled or failed (the user is told).
    bool exportPdf();

private:
    void paint(QPrinter* printer);

    PageModel m_model;
    QAction* m_exportPdf = nullptr;
};

} // namespace report
