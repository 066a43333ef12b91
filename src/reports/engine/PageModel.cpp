/*
 * Keeps the font and picture tables that page elements refer to by index instead of by copy, and
 * answers text lookups over the laid-out pages for checks.
 */
#include "PageModel.h"

namespace report {

quint16 PageModel::fontIndex(const QFont& font) {
    // Linear search with QFont equality, so each distinct font is stored once and later equal
    // fonts reuse its index.
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return static_cast<quint16>(i);
    fonts.push_back(font);
    return static_cast<quint16>(fonts.size() - 1);
}

qint32 PageModel::imageIndex(const QImage& image) {
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].cacheKey() == image.cacheKey())
            return static_cast<qint32>(i);
    images.push_back(image);
    return static_cast<qint32>(images.size() - 1);
}

QStringList PageModel::texts(int page) const {
    QStringList out;
    if (page < 0 || page >= pageCount())
        return out;
    for (const PageElement& e : pages[page].elements)
        if (e.kind == PageElement::Kind::Text)
            out << e.text;
    return out;
}

QStringList PageModel::allTexts() const {
    QStringList out;
    for (int p = 0; p < pageCount(); ++p)
        out << texts(p);
    return out;
}

const PageElement* PageModel::findText(const QString& text, int page) const {
    for (int p = 0; p < pageCount(); ++p) {
        // With page < 0 every page is searched, otherwise only `page`; the first match in placing
        // order wins.
        if (page >= 0 && p != page)
            continue;
        for (const PageElement& e : pages[p].elements)
            if (e.kind == PageElement::Kind::Text && e.text == text)
                return &e;
    }
    return nullptr;
}

int PageModel::pageOf(const QString& text) const {
    for (int p = 0; p < pageCount(); ++p)
        if (findText(text, p))
            return p;
    return -1;
}

qint64 PageModel::memoryUse() const {
    qint64 bytes = 0;
    for (const Page& p : pages) {
        bytes += static_cast<qint64>(p.elements.capacity() * sizeof(PageElement));
        for (const PageElement& e : p.elements)
            bytes += e.text.capacity() * 2;
    }
    for (const QImage& i : images)
        bytes += i.sizeInBytes();
    return bytes;
}

} // namespace report
