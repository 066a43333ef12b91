/*
 * Turns raw database error texts into a message and advice for the error window. translateError
 * runs a fixed series of substring checks. Each match overwrites both texts and also replaces the
 * working text, so later checks see the translation, not the raised text. The duplicate-value and
 * null-segment checks pull an index name out with indexNameInError and ask the IndexCatalogue
 * about it. Texts that no check recognises get generic texts, and isIgnoredError names messages
 * that are never shown.
 */
#include "shell/ErrorTranslation.h"

#include <algorithm>

namespace {

const QString kSemTratamento =
    QStringLiteral("Ocorreu um problema que não pode ser tratado automaticamente pelo sistema");
const QString kSemTratamentoSolucao = QStringLiteral(
    "Feche o aplicativo e tente novamente. Caso o problema persista, comunique ao administrador do sistema.");
const QString kUnicoSolucao = QStringLiteral("Informe um valor para este campo ou cancele a operacão.");

// Returns the text between the first and the last double quote, or empty when there are fewer than
// two. For example, `a "b" c "d"` gives `b" c "d`.
QString quotedPart(const QString& text) {
    const qsizetype first = text.indexOf(u'"');
    const qsizetype last = text.lastIndexOf(u'"');
    if (first < 0 || last <= first)
        return {};
    return text.mid(first + 1, last - first - 1);
}

} // namespace

QString indexNameInError(const QString& text, const QString& phrase) {
    const qsizetype at = text.indexOf(phrase);
    if (at >= 0) {
        // lastIndexOf returns -1 when no newline comes before the phrase, so begin becomes 0 and
        // the first line counts.
        const qsizetype begin = text.lastIndexOf(u'\n', at) + 1;
        qsizetype end = text.indexOf(u'\n', at);
        if (end < 0)
            end = text.size();
        const QString name = quotedPart(text.mid(begin, end - begin));
        if (!name.isEmpty())
            return name;
    }
    return quotedPart(text);
}

ErrorTranslation translateError(const QString& raised, IndexCatalogue& catalogue) {
    ErrorTranslation r;
    QString text = raised;
    // Setting translated here is what keeps the generic fallback at the end from overwriting a
    // match.
    const auto set = [&](const QString& erro, const QString& solucao) {
        text = erro;
        r.mmErro = erro;
        r.mmSolucao = solucao;
        r.translated = true;
    };

    if (text.contains(QStringLiteral("access violation")))
        set(QStringLiteral("Ocorreu um erro inesperado no sistema"),
            QStringLiteral("Feche o aplicativo e repita a operação"));

    if (text.contains(QStringLiteral("lock conflict")))
        set(QStringLiteral(
                "ATENÇÃO. O sistema não efetuou a atualização no banco de dados, pois a mesma informação "
                "está sendo utilizada por outro usuário"),
            QStringLiteral("Feche o formulário que gerou esta ocorrência e repita a operação"));

    // Any table's primary key: the message names no field that could be shown.
    if (text.contains(QStringLiteral("violation of PRIMARY")))
        set(QStringLiteral("Registro já cadastrado."),
            QStringLiteral(
                "Inclusão / Alteração não Permitida\nAltere o conteúdo deste campo ou cancele a operação."));

    // Matches "-104" anywhere in the text, including inside a longer number.
    if (text.contains(QStringLiteral("-104")))
        set(QStringLiteral("Informações insuficientes para pesquisa."),
            QStringLiteral("Informe o conteúdo a pesquisar."));

    for (const QString& phrase : {QStringLiteral("deve ter um valor"), QStringLiteral("must have a value")}) {
        const qsizetype at = text.indexOf(phrase);
        if (at < 0)
            continue;
        // Everything before the phrase becomes the field part. When the text holds "Field", mid(5)
        // drops the first five characters, which replaces a leading "Field" with "Campo".
        QString erro = text.left(at) + QStringLiteral(" é obrigatório.");
        if (erro.contains(QStringLiteral("Field")))
            erro = QStringLiteral("Campo ") + erro.mid(5);
        set(erro, QStringLiteral("Informe um valor para este campo ou cancele a operacão."));
        // Once one phrase has matched, the text is already the translation, so the other
        // language's phrase is not looked for.
        break;
    }

    if (text.contains(QStringLiteral("validation error for column"))) {
        // From the 28th character (the blank before the column name) up to the first comma.
        const qsizetype comma = text.indexOf(u',');
        // If there is no comma, or the first comma is at position 27 or earlier, the column is
        // empty. A comma at 40 yields the 13 characters starting at 27.
        const QString column = comma > 27 ? text.mid(27, comma - 27) : QString();
        set(QStringLiteral("O Campo ") + column + QStringLiteral(" é Obrigatório."),
            QStringLiteral("Informe um valor para este campo ou cancele a Operação."));
    }

    if (text.contains(QStringLiteral("violation of FOREIGN KEY constraint"))) {
        // Eleven characters after "table" skips ` "` and the table's four-letter prefix.
        const qsizetype table = text.indexOf(QStringLiteral("table"));
        // Without "table" the rest is empty. Otherwise everything from eleven characters past
        // "table" to the end of the text is appended, including whatever follows the table name.
        const QString rest = table >= 0 ? text.mid(table + 11) : QString();
        set(QStringLiteral(
                "Esta operação não pode ser realizada pois este registro está vinculado à tabela ") +
                rest,
            QStringLiteral("Operação não permitida"));
        r.todos = true;
    }

    const QString duplicate = QStringLiteral("attempt to store duplicate value");
    if (text.contains(duplicate)) {
        const QString name = indexNameInError(text, duplicate).trimmed();
        // The catalogue check rejects quoted text that is not an index, such as a key value, and
        // leaves the raised text unchanged in that case.
        if (!name.isEmpty() && catalogue.indexExists(name)) {
            // Unique indexes are named after their fields plus a five-character suffix.
            QString readable = name.left(std::max<qsizetype>(0, name.size() - 5));
            readable.replace(u'_', u' ');
            set(readable + QStringLiteral(" já cadastrado!"),
                QStringLiteral("Inclusão/Alteração não permitida.\nAltere o conteúdo deste campo ou cancele "
                               "a operação."));
        }
    }

    const QString nullSegment = QStringLiteral("null segment of UNIQUE KEY");
    if (text.contains(nullSegment)) {
        const QString name = indexNameInError(text, nullSegment).trimmed();
        // With no name, no catalogue query runs. When the index has no fields, the text is left
        // untranslated.
        const QStringList fields = name.isEmpty() ? QStringList() : catalogue.indexFields(name);
        if (fields.size() == 1)
            set(QStringLiteral("Campo ") + fields.first() + QStringLiteral(" é obrigatório."), kUnicoSolucao);
        else if (fields.size() > 1)
            set(QStringLiteral("Os campos ") + fields.join(QStringLiteral(", ")) +
                    QStringLiteral(" são obrigatório."),
                QStringLiteral("Informe valores para estes campos."));
    }

    // Reached when no check matched. The raised text itself is not kept in the result.
    if (!r.translated) {
        r.mmErro = kSemTratamento;
        r.mmSolucao = kSemTratamentoSolucao;
    }
    return r;
}

bool isIgnoredError(const QString& message) {
    // Compares for exact equality, so a longer message that contains either text is still shown.
    return message == QStringLiteral("JPEG error #41") || message == QStringLiteral("Dataset open");
}
