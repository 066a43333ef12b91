/*
 * Reloads on each dataChange: the pixmap is reset, then decoded from the field's bytes when not
 * NULL; a failed decode leaves it null and the label cleared.
 */
#include "framework/dbcontrols/DBImage.h"

#include "dataset/Field.h"

DBImage::DBImage(QWidget* parent) : QLabel(parent), m_link(new FieldDataLink(this)) {
    setAlignment(Qt::AlignCenter);
    connect(m_link, &FieldDataLink::dataChange, this, &DBImage::load);
}

void DBImage::load() {
    m_picture = QPixmap();
    Field* f = field();
    if (f && !f->isNull())
        m_picture.loadFromData(f->asBytes());
    if (m_picture.isNull())
        clear();
    else
        setPixmap(m_picture);
}
