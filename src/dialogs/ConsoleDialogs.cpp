/*
 * Each message is written as one flushed UTF-8 line; the icon is ignored, and the answer is the
 * effective default.
 */
#include "dialogs/ConsoleDialogs.h"

Dialogs::Answer ConsoleDialogs::show(const QString& caption, const QString& text, Icon, Buttons buttons,
                                     Answer defaultButton) {
    const QByteArray line = (caption + QStringLiteral(": ") + text + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), m_out);
    std::fflush(m_out);
    return effectiveDefault(buttons, defaultButton);
}
