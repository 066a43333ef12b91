#pragma once

#include "Element.h"

#include <functional>
#include <memory>
#include <vector>

namespace report {

// A horizontal strip of the report, `height` millimetres high, holding elements. Where it prints
// depends on its role (page header, detail, group footer, ...), given by whoever owns it.
//
// `beforePrint` runs each time the band is about to be laid out (after its data row became
// current): it may change the band's elements or set `printBand` to false to leave this print
// out (the band's child too). `afterPrint` runs once it is placed. Neither runs again when the
// pages are drawn.
class Band {
public:
    explicit Band(const QString& name = {}) : name(name) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    QString name;
    double height = 0;
    bool visible = true;
    bool printBand = true;      // reset to true before each beforePrint
    bool newPageBefore = false; // unless the page holds no body yet
    bool newPageAfter = false;
    // Page headers and footers only.
    bool printOnFirstPage = true;
    bool printOnLastPage = true;

    std::function<void(Band&)> beforePrint;
    std::function<void(Band&)> afterPrint;

    Element& add(Element::Kind kind, const QRectF& rect);
    // A fixed text at (left, top) with the given width (0: as wide as it needs).
    Element& addText(double left, double top, const QString& text, double width = 0, double fontSize = 9,
                     bool bold = false);
    Element& addField(double left, double top, double width, DatasetBase& dataset, const QString& field,
                      const QString& mask = {});
    Element& addExpression(double left, double top, double width, std::function<QString()> expression);
    // A line from (x1, y1) to (x2, y2).
    Element& addLine(double x1, double y1, double x2, double y2, double penWidth = 0.2);
    Element& addRect(const QRectF& rect, const QColor& fill = {}, double penWidth = 0.2);
    Element& addImage(const QRectF& rect, const QImage& image,
                      Qt::AspectRatioMode aspect = Qt::IgnoreAspectRatio);

    // By name; nullptr when absent.
    Element* element(const QString& name) const;
    const std::vector<std::unique_ptr<Element>>& elements() const { return m_elements; }

    // A band printed right after this one whenever this one prints (made on first use).
    Band& child();
    Band* childBand() const { return m_child.get(); }

private:
    std::vector<std::unique_ptr<Element>> m_elements;
    std::unique_ptr<Band> m_child;
};

} // namespace report
