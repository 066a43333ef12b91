/*
 * Fills a FormDescription from the form's name, title and buttons. Other QAbstractButton kinds,
 * such as check boxes, get no class name and are skipped.
 */
#include "ComponentCatalog.h"

#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace {

// Tab scroll buttons and the like: named by Qt, not by us.
bool insideQtWidget(const QWidget* w, const QWidget& form) {
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    // The walk stops at the form, so a tab bar above the form does not exclude the form's buttons.
    for (const QWidget* p = w->parentWidget(); p && p != &form; p = p->parentWidget())
        if (qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

} // namespace

FormDescription describeForm(const QWidget& form, bool registryForm) {
    FormDescription d;
    d.name = form.objectName();
    d.caption = form.windowTitle();
    d.registryForm = registryForm;
    for (const QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        QString className;
        if (qobject_cast<const QPushButton*>(b))
            className = QStringLiteral("TBitBtn");
        else if (qobject_cast<const QToolButton*>(b))
            className = QStringLiteral("TSpeedButton");
        if (className.isEmpty() || b->objectName().isEmpty() || insideQtWidget(b, form))
            continue;
        QString caption = b->text();
        // Mnemonic ampersands are dropped, so "&Salvar" is catalogued as "Salvar".
        caption.remove(u'&');
        d.components.append(FormComponent{b->objectName(), className, caption, b->toolTip()});
    }
    return d;
}
