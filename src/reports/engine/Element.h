#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>

class DatasetBase;
class Field;

namespace report {

// One element of a band as designed: a text, a line, a rectangle or filled bar, or a picture,
// placed in millimetres from the band's top-left corner.
//
// A text comes from one of three sources, evaluated each time its band is laid out: the fixed
// `text`, a field of a dataset (`setField`: the field's display format, or `mask` when given,
// Brazilian style through displayformat), or an `expression`. A text with width 0 takes the width
// it needs. With `wordWrap` a text breaks into lines inside its width; with `stretch` as well it
// grows downwards, and its band with it. `clip` cuts what does not fit into the rectangle.
class Element {
public:
    enum class Kind { Text, Line, Rectangle, Image };

    explicit Element(Kind kind = Kind::Text) : kind(kind) {}

    Kind kind;
    QString name;
    QRectF rect;
    bool visible = true;

    // Texts.
    QString text;
    QString mask;
    std::function<QString()> expression;
    double fontSize = 9;
    bool bold = false;
    bool italic = false;
    QString fontFamily; // empty: the report's family
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool stretch = false;
    bool clip = false;

    // Texts, lines and outlines; filled rectangles.
    QColor color = Qt::black;
    QColor fill; // invalid: not filled
    double penWidth = 0.2;

    // Pictures: scaled into `rect`, stretched unless the aspect is kept.
    QImage image;
    Qt::AspectRatioMode aspect = Qt::IgnoreAspectRatio;

    Element& setField(DatasetBase& dataset, const QString& fieldName, const QString& displayMask = {});
    Element& setFont(double size, bool isBold = false) {
        fontSize = size;
        bold = isBold;
        return *this;
    }
    Element& setAlignment(Qt::Alignment a) {
        alignment = a;
        return *this;
    }
    Element& setWordWrap(bool wrap, bool grow = true) {
        wordWrap = wrap;
        stretch = wrap && grow;
        return *this;
    }
    Element& setName(const QString& n) {
        name = n;
        return *this;
    }

    // The text as it prints now (laying out calls it once per band print).
    QString currentText() const;

    DatasetBase* dataset() const { return m_dataset; }
    const QString& fieldName() const { return m_fieldName; }

private:
    DatasetBase* m_dataset = nullptr;
    QString m_fieldName;
    // Looked up again when the dataset was read anew.
    mutable Field* m_field = nullptr;
    mutable quint64 m_generation = 0;
};

} // namespace report
