#include "shell/ErrorTranslationCatalogue.h"

#include "db/Statement.h"

namespace {

// Longer text cannot name an index, and bound to the catalogue's column it would be refused as a
// string truncation instead of simply not matching.
constexpr qsizetype kIndexNameLength = 63;

} // namespace

bool ErrorTranslationCatalogue::indexExists(const QString& indexName) {
    if (indexName.size() > kIndexNameLength)
        return false;
    Statement q(m_transaction,
                QStringLiteral("select rdb$index_name from rdb$index_segments where rdb$index_name = :name"));
    q.setParam(QStringLiteral("name"), indexName);
    q.execute();
    return q.fetch();
}

QStringList ErrorTranslationCatalogue::indexFields(const QString& indexName) {
    if (indexName.size() > kIndexNameLength)
        return {};
    Statement q(m_transaction, QStringLiteral("select rdb$field_name from rdb$index_segments "
                                              "where rdb$index_name = :name order by rdb$field_position"));
    q.setParam(QStringLiteral("name"), indexName);
    q.execute();
    QStringList fields;
    while (q.fetch())
        fields << q.asString(0).trimmed();
    return fields;
}
