/*
 * Shows a report's PageModel in Qt's print preview, adds an "Exportar PDF" action, and turns a
 * printer's page range into the page list that PageRenderer draws. Each repaint from the preview,
 * and each real print, goes through paint, which builds a PageRenderer over the same m_model.
 * exportPdf also builds one to write the file, after asking for a path through a replaceable
 * question that is shared by all previews. exec and open are the two ways to show it: exec is
 * modal on the stack, and open is non-modal on the heap and frees itself when closed.
 */
#include "reports/engine/gui/ReportPreview.h"

#include "dialogs/Dialogs.h"
#include "reports/engine/PageRenderer.h"

#include <QDir>
#include <QFileDialog>
#include <QPaintEngine>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>

namespace report {

namespace {

// A function-local static, so one question is shared by every preview. While it is empty,
// exportPdf falls back to QFileDialog.
ReportPreview::FileNameQuestion& fileNameQuestion() {
    static ReportPreview::FileNameQuestion question;
    return question;
}

// A report title as a file name: characters that no file system takes become "-".
QString fileNameFor(const QString& title) {
    // Example: the title " A/B: C " becomes "A-B- C.pdf". A title that is blank after trimming
    // becomes "Relatorio.pdf".
    QString name = title.trimmed();
    for (QChar& c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = u'-';
    return (name.isEmpty() ? QStringLiteral("Relatorio") : name) + QStringLiteral(".pdf");
}

} // namespace

// Replaces the question for all later exports. Passing an empty function restores the file dialog.
void ReportPreview::setFileNameQuestion(FileNameQuestion question) {
    fileNameQuestion() = std::move(question);
}

ReportPreview::ReportPreview(PageModel model, const Options& options, QWidget* parent)
    : QPrintPreviewDialog(parent), m_model(std::move(model)) {
    // The page layout and document name are set before any paint, so the first preview page
    // already uses the report's layout.
    printer()->setPageLayout(m_model.layout);
    printer()->setDocName(m_model.title);
    setWindowTitle(m_model.title);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paint);

    // The action goes on Qt's own preview toolbar after a separator when one is found. Otherwise
    // it is only added to the dialog, so exportPdfAction() is never null.
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        m_exportPdf = bar->addAction(QStringLiteral("Exportar PDF"));
    } else {
        m_exportPdf = new QAction(QStringLiteral("Exportar PDF"), this);
        addAction(m_exportPdf);
    }
    m_exportPdf->setObjectName(QStringLiteral("actExportarPdf"));
    connect(m_exportPdf, &QAction::triggered, this, &ReportPreview::exportPdf);

    // Runs only when a QPrintPreviewWidget child exists. Without one, fitZoom has no effect.
    if (options.fitZoom)
        if (auto* widget = findChild<QPrintPreviewWidget*>())
            widget->fitInView();
    // The maximized and sized cases exclude each other. When there is no parent screen and no own
    // screen, the default size stays.
    if (options.maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else if (QScreen* tela = (parent ? parent->screen() : screen())) {
        // Big enough to read a page at fit zoom.
        const QRect area = tela->availableGeometry();
        // Example: an available area of 1920x1080 gives 1536x972.
        resize(area.width() * 4 / 5, area.height() * 9 / 10);
    }
}

ReportPreview::~ReportPreview() = default;

// Converts the printer's 1-based range into the 0-based page list for PageRenderer. Example: pages
// 2 to 4 of a 10-page model give 1, 2, 3. A toPage of 20 on a 6-page model stops at page 6. With
// no page range, the list stays empty.
void ReportPreview::paint(QPrinter* target) {
    // The preview draws through a picture engine; anything else is a real printer.
    const bool preview = target->paintEngine() && target->paintEngine()->type() == QPaintEngine::Picture;
    // onPrint runs before the pages are drawn, and only for output that is not the preview's
    // picture engine.
    if (!preview && onPrint)
        onPrint();
    QList<int> pages;
    if (target->printRange() == QPrinter::PageRange && target->fromPage() > 0)
        for (int p = target->fromPage(); p <= std::min(target->toPage(), m_model.pageCount()); ++p)
            pages << p - 1;
    PageRenderer(m_model).print(*target, pages);
}

// Suggests the report's file name in the user's Documents folder. An empty answer means cancelled
// and returns false without any message. A write failure shows PageRenderer's error text.
bool ReportPreview::exportPdf() {
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                  .filePath(fileNameFor(m_model.title));
    const QString path = fileNameQuestion()
                             ? fileNameQuestion()(this, suggested)
                             : QFileDialog::getSaveFileName(this, QStringLiteral("Exportar PDF"), suggested,
                                                            QStringLiteral("Documento PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!PageRenderer(m_model).writePdf(path, &error)) {
        Dialogs::instance().error(error);
        return false;
    }
    return true;
}

// The base QPrintPreviewDialog::exec is called by its qualified name because this static exec
// hides it. The preview lives on the stack until the user closes it.
void ReportPreview::exec(PageModel model, const Options& options, QWidget* parent) {
    ReportPreview preview(std::move(model), options, parent);
    preview.QPrintPreviewDialog::exec();
}

// The returned pointer is only valid until the user closes the preview, since WA_DeleteOnClose
// deletes it then.
ReportPreview* ReportPreview::open(PageModel model, const Options& options, QWidget* parent) {
    auto* preview = new ReportPreview(std::move(model), options, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setModal(false);
    preview->show();
    return preview;
}

} // namespace report
