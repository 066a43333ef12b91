#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

// One positioned thing on a laid-out page. Positions and sizes are millimetres from the top-left
// corner of the printable area (the page less its margins).
struct PageElement {
    enum class Kind : quint8 { Text, Line, Rectangle, Image };

    Kind kind = Kind::Text;
    bool wordWrap = false;
    bool clip = false;
    quint16 font = 0;  // index into PageModel::fonts
    qint32 image = -1; // index into PageModel::images
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QRectF rect;             // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;            // texts only
    QRgb color = 0xff000000; // text and pen colour
    QRgb fill = 0;           // rectangles; 0 = not filled
    float penWidth = 0.2f;   // millimetres; 0 = no outline
    Qt::AspectRatioMode aspect = Qt::IgnoreAspectRatio; // images
};

struct Page {
    std::vector<PageElement> elements;
};

// What a report looks like once laid out: the pages with their elements, and the fonts and
// pictures they share. The preview, the printer and the PDF writer draw this same model; drawing
// never goes back to the report's data.
class PageModel {
public:
    QString title;
    QPageLayout layout;
    std::vector<Page> pages;
    std::vector<QFont> fonts;
    std::vector<QImage> images;

    int pageCount() const { return static_cast<int>(pages.size()); }

    // Shared tables: the index of an equal font or picture, added when new.
    quint16 fontIndex(const QFont& font);
    qint32 imageIndex(const QImage& image);

    // For checks: the texts of a page in the order they were placed, and the first text element
    // equal to `text` (on any page when page < 0), or nullptr.
    QStringList texts(int page) const;
    QStringList allTexts() const;
    const PageElement* findText(const QString& text, int page = -1) const;
    // The page of the first element equal to `text`, -1 when none.
    int pageOf(const QString& text) const;

    // Approximate bytes held, for the benchmarks.
    qint64 memoryUse() const;
};

} // namespace report
