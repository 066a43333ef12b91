/*
 * Sets up the report's page and owns its data bands and aggregates. LayoutRun turns the report
 * into a PageModel in one pass. run() emits the title, walks each data band's rows, then emits the
 * summary. emitBand measures a band, breaks the page when it does not fit, places it at the
 * running offset m_y and follows its child band. Page headers and footers go through placeFixed,
 * which never breaks the page. walk() resets and adds aggregates as it moves through rows and
 * groups.
 */
#include "Report.h"

#include "dataset/DatasetBase.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

namespace report {

Report::Report()
    : pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                 QPageLayout::Millimeter) {}

void Report::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation,
                     const QMarginsF& marginsMm) {
    pageLayout = QPageLayout(QPageSize(size), orientation, marginsMm, QPageLayout::Millimeter);
}

void Report::setCustomPage(const QSizeF& sizeMm, const QMarginsF& marginsMm) {
    // ExactMatch keeps the given size instead of snapping to a nearby standard size.
    pageLayout = QPageLayout(QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, marginsMm, QPageLayout::Millimeter);
}

QSizeF Report::printableSize() const {
    return pageLayout.paintRect(QPageLayout::Millimeter).size();
}

DataBand& Report::addData(DatasetBase* dataset, const QString& name) {
    m_body.push_back(std::make_unique<DataBand>(dataset, name));
    return *m_body.back();
}

Aggregate& Report::addSum(DataBand& over, std::function<Decimal()> value, Group* resetAt) {
    m_aggregates.push_back(
        std::make_unique<Aggregate>(Aggregate::Kind::Sum, over, std::move(value), resetAt));
    return *m_aggregates.back();
}

Aggregate& Report::addSum(DataBand& over, const QString& field, Group* resetAt) {
    DatasetBase* ds = over.dataset;
    // The dataset pointer is captured now, and the field is read by name on each add(), so it sums
    // the current row's value.
    return addSum(
        over, [ds, field] { return ds->fieldByName(field).asDecimal(); }, resetAt);
}

Aggregate& Report::addCount(DataBand& over, Group* resetAt) {
    // Without a value function, add() only counts.
    m_aggregates.push_back(std::make_unique<Aggregate>(Aggregate::Kind::Count, over, nullptr, resetAt));
    return *m_aggregates.back();
}

// One run of the layout: fills the pages of a model band by band.
class LayoutRun {
public:
    explicit LayoutRun(Report& report) : r(report) {
        // Text is measured at a fixed resolution so that the layout does not depend on the screen.
        m_reference = QImage(1, 1, QImage::Format_RGB32);
        // 600 dpi in dots per metre: 600 / 0.0254 ≈ 23622.
        m_reference.setDotsPerMeterX(qRound(Dpi / 0.0254));
        m_reference.setDotsPerMeterY(qRound(Dpi / 0.0254));
        const QSizeF size = r.printableSize();
        m_width = size.width();
        m_height = size.height();
    }

    PageModel run() {
        m.title = r.title;
        m.layout = r.pageLayout;
        // Reset so the first startPage() makes it 1.
        r.m_pageNumber = 0;
        // Read once, so every page shows the same print time.
        r.m_printTime = r.clock ? r.clock() : QDateTime::currentDateTime();
        if (r.beforePrint)
            r.beforePrint();
        startPage();
        emitBand(r.titleBand);
        for (const auto& db : r.m_body)
            walk(*db);
        emitBand(r.summary);
        // Only the last page is finished here; earlier pages are finished inside newPage().
        finishPage(true);
        return std::move(m);
    }

private:
    static constexpr double Dpi = 600;

    struct FontInfo {
        quint16 index;
        QFontMetricsF metrics;
        double lineHeight; // mm
    };

    struct Placed {
        const Element* element;
        QString text;
        QRectF rect;
    };

    // Fonts are cached per family, size, bold and italic; for example, 9 pt bold upright
    // Liberation Sans has the key "Liberation Sans|9|bn". The first request builds the QFont,
    // measures it against the 600 dpi reference and registers it in the model's font table.
    const FontInfo& fontFor(const Element& e) {
        const QString family = e.fontFamily.isEmpty() ? r.fontFamily : e.fontFamily;
        const QString key = family + u'|' + QString::number(e.fontSize) + u'|' + QChar(e.bold ? u'b' : u'n') +
                            QChar(e.italic ? u'i' : u'n');
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            QFont font(family.isEmpty() ? QStringLiteral("Liberation Sans") : family);
            font.setStyleHint(QFont::SansSerif);
            font.setPointSizeF(e.fontSize);
            font.setBold(e.bold);
            font.setItalic(e.italic);
            QFontMetricsF fm(font, &m_reference);
            // Line height in mm: a font 100 px high at 600 dpi gives 100 × 25.4 / 600 ≈ 4.23 mm.
            it = m_fonts.insert(key, FontInfo{m.fontIndex(font), fm, toMm(fm.height())});
        }
        return *it;
    }

    static double toMm(double px) { return px * 25.4 / Dpi; }
    static double toPx(double mm) { return mm * Dpi / 25.4; }

    // Texts are read once per print; their rectangles get their measured sizes.
    double measure(const Band& b, std::vector<Placed>& placed) {
        // The band's designed height is the minimum; only stretching texts can raise it, up to
        // their bottom edge.
        double h = b.height;
        placed.clear();
        for (const auto& ep : b.elements()) {
            const Element& e = *ep;
            if (!e.visible)
                continue;
            Placed p{&e, {}, e.rect};
            if (e.kind == Element::Kind::Text) {
                p.text = e.currentText();
                // An empty text is left out entirely, so it neither prints nor stretches the band.
                if (p.text.isEmpty())
                    continue;
                const FontInfo& f = fontFor(e);
                if (p.rect.width() <= 0)
                    p.rect.setWidth(toMm(f.metrics.horizontalAdvance(p.text)) + 0.2);
                double textHeight = f.lineHeight;
                if (e.wordWrap)
                    textHeight = toMm(f.metrics
                                          .boundingRect(QRectF(0, 0, toPx(p.rect.width()), 1e7),
                                                        Qt::TextWordWrap | e.alignment, p.text)
                                          .height());
                // Height 0 takes the text's height; a stretching text only grows and never shrinks
                // below its designed height.
                if (p.rect.height() <= 0 || (e.stretch && textHeight > p.rect.height()))
                    p.rect.setHeight(textHeight);
                if (e.stretch)
                    h = std::max(h, p.rect.bottom());
            }
            placed.push_back(std::move(p));
        }
        return h;
    }

    void place(const std::vector<Placed>& placed, double top, double limit) {
        Page& page = m.pages.back();
        for (const Placed& p : placed) {
            const Element& e = *p.element;
            PageElement pe;
            pe.rect = p.rect.translated(0, top);
            // Elements starting more than 0.01 mm below `limit` are dropped; those starting above
            // it are kept even when they run past it.
            if (pe.rect.top() > limit + 0.01)
                continue; // what a too tall band cannot show
            pe.color = e.color.rgba();
            pe.penWidth = static_cast<float>(e.penWidth);
            switch (e.kind) {
            case Element::Kind::Text:
                pe.kind = PageElement::Kind::Text;
                pe.text = p.text;
                pe.font = fontFor(e).index;
                pe.alignment = e.alignment;
                pe.wordWrap = e.wordWrap;
                pe.clip = e.clip;
                break;
            case Element::Kind::Line:
                pe.kind = PageElement::Kind::Line;
                break;
            case Element::Kind::Rectangle:
                pe.kind = PageElement::Kind::Rectangle;
                pe.fill = e.fill.isValid() ? e.fill.rgba() : 0;
                break;
            case Element::Kind::Image:
                if (e.image.isNull())
                    continue;
                pe.kind = PageElement::Kind::Image;
                pe.image = m.imageIndex(e.image);
                pe.aspect = e.aspect;
                break;
            }
            page.elements.push_back(std::move(pe));
        }
    }

    bool runHook(Band& b) {
        if (!b.visible)
            return false;
        // Set true before the hook so the hook can skip this one print by clearing it; an
        // invisible band never reaches the hook.
        b.printBand = true;
        if (b.beforePrint)
            b.beforePrint(b);
        return b.printBand;
    }

    // Page headers and footers: placed where they belong, never breaking the page.
    double placeFixed(Band& b, double top) {
        if (!runHook(b))
            return 0;
        std::vector<Placed> placed;
        const double h = measure(b, placed);
        // Limited by the full printable height rather than m_bottom, so the page footer placed at
        // m_bottom is not cut.
        place(placed, top, m_height);
        if (b.afterPrint)
            b.afterPrint(b);
        return h;
    }

    void startPage() {
        m.pages.emplace_back();
        ++r.m_pageNumber;
        m_y = 0;
        // The page footer's designed height is reserved up front, whatever its texts later
        // measure.
        m_bottom = m_height - (r.pageFooter.visible ? r.pageFooter.height : 0);
        if (r.m_pageNumber > 1 || r.pageHeader.printOnFirstPage)
            m_y += placeFixed(r.pageHeader, m_y);
        // Headers of data bands whose rows are still running follow the page header, outermost
        // first.
        for (DataBand* db : m_repeat)
            m_y += placeFixed(db->header, m_y);
        // While this is false the first band stays on the page even if it does not fit, so an
        // oversized band cannot start pages endlessly.
        m_pageHasBody = false;
    }

    void finishPage(bool last) {
        if (!last || r.pageFooter.printOnLastPage)
            placeFixed(r.pageFooter, m_bottom);
    }

    void newPage() {
        finishPage(false);
        startPage();
    }

    void emitBand(Band& b) {
        if (!runHook(b))
            return;
        std::vector<Placed> placed;
        const double h = measure(b, placed);
        // A band with no height and nothing to place takes no space. It skips page breaks,
        // afterPrint and its child band.
        if (h <= 0 && placed.empty())
            return;
        // A break is taken only when the page already holds body bands; a break asked for on a
        // fresh page is dropped.
        if ((m_pendingNewPage || b.newPageBefore) && m_pageHasBody)
            newPage();
        m_pendingNewPage = false;
        // For example, with m_y 250, h 30 and m_bottom 277, 280 > 277, so the band moves to the
        // next page. The 0.001 mm absorbs rounding.
        if (m_y + h > m_bottom + 0.001 && m_pageHasBody)
            newPage();
        place(placed, m_y, m_bottom);
        m_y = std::min(m_y + h, m_bottom); // a band taller than the page is cut
        m_pageHasBody = true;
        if (b.afterPrint)
            b.afterPrint(b);
        // Deferred until the next band that has content, so a request after the last band opens no
        // page.
        if (b.newPageAfter)
            m_pendingNewPage = true;
        if (Band* child = b.childBand())
            emitBand(*child);
    }

    void resetAggregates(const DataBand& over, const Group* group) {
        // With a null group every aggregate over this band resets; with a group, only those reset
        // at that group.
        for (const auto& a : r.m_aggregates)
            if (a->over == &over && (group ? a->resetAt == group : true))
                a->reset();
    }

    void addAggregates(const DataBand& over) {
        for (const auto& a : r.m_aggregates)
            if (a->over == &over)
                a->add();
    }

    void emitFooters(const DataBand& db, size_t from) {
        const auto& groups = db.groups();
        // Innermost first: the footers run from the last group down to `from`.
        for (size_t i = groups.size(); i-- > from;)
            emitBand(groups[i]->footer);
    }

    void walk(DataBand& db) {
        if (db.beforeOpen)
            db.beforeOpen();
        // Restarted on each walk, so a sub-report's totals cover only the rows for the current
        // master row.
        resetAggregates(db, nullptr);
        DatasetBase* ds = db.dataset;
        if (ds) {
            if (ds->isActive())
                ds->first();
            if (!ds->isActive() || ds->isEmpty()) {
                if (db.printWhenEmpty) {
                    emitBand(db.header);
                    emitBand(db.footer);
                }
                return;
            }
        }
        emitBand(db.header);
        // Pushed after the header prints, so the header is not printed twice on its first page;
        // popped before the footer.
        if (db.repeatHeader)
            m_repeat.push_back(&db);
        const auto& groups = db.groups();
        QVariantList previous;
        bool firstRow = true;
        for (;;) {
            QVariantList keys;
            if (ds)
                for (const auto& g : groups)
                    keys << (g->key ? g->key() : QVariant());
            size_t level = 0;
            if (!firstRow) {
                // level is the outermost group whose key changed, or groups.size() when none did.
                // For example, keys (A, 1) followed by (A, 2) give level 1, so only the inner
                // group closes and reopens.
                level = groups.size();
                for (int i = 0; i < keys.size(); ++i)
                    if (keys[i] != previous[i]) {
                        level = static_cast<size_t>(i);
                        break;
                    }
                if (level < groups.size()) {
                    // Footers see the last row of their group.
                    ds->prior();
                    emitFooters(db, level);
                    ds->next();
                }
            }
            // Each group from level inward restarts: its aggregates reset, a new page is requested
            // if set (not on the first row), then its header prints.
            for (size_t i = level; ds && i < groups.size(); ++i) {
                resetAggregates(db, groups[i].get());
                if (groups[i]->newPage && !firstRow)
                    m_pendingNewPage = true;
                emitBand(groups[i]->header);
            }
            // Added before the detail is laid out, so totals shown in the detail already include
            // this row, and the row counts whether or not the detail prints.
            addAggregates(db);
            emitBand(db.detail);
            for (const auto& sub : db.subReports())
                walk(*sub);
            previous = keys;
            firstRow = false;
            // Without a dataset the loop runs exactly once.
            if (!ds)
                break;
            ds->next();
            if (ds->eof())
                break;
        }
        if (ds)
            emitFooters(db, 0);
        if (db.repeatHeader)
            m_repeat.pop_back();
        emitBand(db.footer);
    }

    Report& r;
    PageModel m;
    QImage m_reference;
    QHash<QString, FontInfo> m_fonts;
    // A stack of data bands whose headers repeat, following walk()'s nesting.
    std::vector<DataBand*> m_repeat;
    double m_width = 0;
    double m_height = 0;
    double m_y = 0;
    double m_bottom = 0;
    bool m_pageHasBody = false;
    bool m_pendingNewPage = false;
};

PageModel Report::prepare() {
    return LayoutRun(*this).run();
}

} // namespace report
