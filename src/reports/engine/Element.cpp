/*
 * Turns a text element's source into the text that prints: an expression comes before a field, a
 * field before the fixed text. The field pointer is cached and looked up again only when the
 * dataset's generation changes.
 */
#include "Element.h"

#include "dataset/DatasetBase.h"
#include "dataset/DisplayFormat.h"

namespace report {

Element& Element::setField(DatasetBase& dataset, const QString& fieldName, const QString& displayMask) {
    m_dataset = &dataset;
    m_fieldName = fieldName;
    mask = displayMask;
    // Cleared so the next currentText() looks the field up again under the new name.
    m_field = nullptr;
    return *this;
}

QString Element::currentText() const {
    if (expression)
        return expression();
    if (!m_dataset)
        return text;
    if (!m_dataset->isActive() || m_dataset->isEmpty())
        return {};
    if (!m_field || m_generation != m_dataset->generation()) {
        m_field = &m_dataset->fieldByName(m_fieldName);
        m_generation = m_dataset->generation();
    }
    if (m_field->isNull())
        return {};
    if (mask.isEmpty())
        return m_field->displayText();
    if (m_field->isNumeric())
        return displayformat::formatNumber(m_field->asDecimal(), mask);
    if (m_field->isDateTime())
        return displayformat::formatDateTime(m_field->asDateTime(), mask);
    return m_field->asString();
}

} // namespace report
