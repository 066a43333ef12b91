#pragma once

#include "DataBand.h"
#include "PageModel.h"

#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <functional>
#include <memory>
#include <vector>

namespace report {

// A banded report. What it prints, top to bottom:
//
//   every page:   pageHeader (at the top; not on page 1 unless printOnFirstPage), then the headers
//                 of the data bands whose rows run on (repeatHeader), ... pageFooter at the bottom
//                 (not on the last page unless printOnLastPage).
//   once:         titleBand; each data band of `body` in order (groups, detail, sub-reports, see
//                 DataBand); summary.
//
// prepare() lays the report out once into a PageModel: it walks the datasets and runs the hooks
// (report beforePrint, bands' beforePrint/afterPrint, expressions, aggregates). The model is then
// previewed, printed or written as PDF (PageRenderer) as often as wanted without touching the data.
//
// Units are millimetres from the top-left corner of the printable area; a band that does not fit
// in what is left of the page goes to the next one (a band taller than a whole page is cut).
class Report {
public:
    Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    QString title;      // the PDF's title and the default file name of exports
    QString fontFamily; // empty: a sans-serif family
    QPageLayout pageLayout;

    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation,
                 const QMarginsF& marginsMm);
    // A page of its own size (width × height in millimetres, portrait).
    void setCustomPage(const QSizeF& sizeMm, const QMarginsF& marginsMm);
    // Width and height of the printable area.
    QSizeF printableSize() const;

    Band titleBand{QStringLiteral("Title")};
    Band pageHeader{QStringLiteral("PageHeader")};
    Band pageFooter{QStringLiteral("PageFooter")};
    Band summary{QStringLiteral("Summary")};

    DataBand& addData(DatasetBase* dataset, const QString& name = {});
    const std::vector<std::unique_ptr<DataBand>>& body() const { return m_body; }

    Aggregate& addSum(DataBand& over, std::function<Decimal()> value, Group* resetAt = nullptr);
    // The sum of a field of the data band's dataset.
    Aggregate& addSum(DataBand& over, const QString& field, Group* resetAt = nullptr);
    Aggregate& addCount(DataBand& over, Group* resetAt = nullptr);

    // Runs once at the start of prepare(), before anything is laid out.
    std::function<void()> beforePrint;
    // The print time of footers; the current time unless replaced (tests).
    std::function<QDateTime()> clock;

    // While laying out: the page being filled (1-based) and the print time read at the start.
    int pageNumber() const { return m_pageNumber; }
    QDateTime printTime() const { return m_printTime; }

    PageModel prepare();

private:
    friend class LayoutRun;

    std::vector<std::unique_ptr<DataBand>> m_body;
    std::vector<std::unique_ptr<Aggregate>> m_aggregates;
    int m_pageNumber = 0;
    QDateTime m_printTime;
};

} // namespace report
