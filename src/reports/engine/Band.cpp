/*
 * Implements a band's element list and its child band. Every add helper builds its Element through
 * add, which keeps it in a unique_ptr and returns a reference; that reference stays valid as the
 * vector grows because only the pointers move. Lookup by name is a linear scan, and the child is
 * made on first request.
 */
#include "Band.h"

namespace report {

Element& Band::add(Element::Kind kind, const QRectF& rect) {
    auto e = std::make_unique<Element>(kind);
    e->rect = rect;
    m_elements.push_back(std::move(e));
    return *m_elements.back();
}

Element& Band::addText(double left, double top, const QString& text, double width, double fontSize,
                       bool bold) {
    Element& e = add(Element::Kind::Text, QRectF(left, top, width, 0));
    e.text = text;
    e.fontSize = fontSize;
    e.bold = bold;
    return e;
}

Element& Band::addField(double left, double top, double width, DatasetBase& dataset, const QString& field,
                        const QString& mask) {
    return add(Element::Kind::Text, QRectF(left, top, width, 0)).setField(dataset, field, mask);
}

Element& Band::addExpression(double left, double top, double width, std::function<QString()> expression) {
    Element& e = add(Element::Kind::Text, QRectF(left, top, width, 0));
    e.expression = std::move(expression);
    return e;
}

Element& Band::addLine(double x1, double y1, double x2, double y2, double penWidth) {
    // Stored as the rectangle between the end points, unnormalised, so a line drawn right to left
    // keeps a negative width.
    Element& e = add(Element::Kind::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    e.penWidth = penWidth;
    return e;
}

Element& Band::addRect(const QRectF& rect, const QColor& fill, double penWidth) {
    Element& e = add(Element::Kind::Rectangle, rect);
    e.fill = fill;
    e.penWidth = penWidth;
    return e;
}

Element& Band::addImage(const QRectF& rect, const QImage& image, Qt::AspectRatioMode aspect) {
    Element& e = add(Element::Kind::Image, rect);
    e.image = image;
    e.aspect = aspect;
    return e;
}

Element* Band::element(const QString& name) const {
    // The first match wins, so a duplicate name hides the later elements.
    for (const auto& e : m_elements)
        if (e->name == name)
            return e.get();
    return nullptr;
}

Band& Band::child() {
    // Made only on the first call and named after this band plus "Child"; later calls return the
    // same band.
    if (!m_child)
        m_child = std::make_unique<Band>(name + QStringLiteral("Child"));
    return *m_child;
}

} // namespace report
