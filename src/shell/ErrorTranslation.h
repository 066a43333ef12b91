#pragma once

#include <QString>
#include <QStringList>

// The two catalogue questions the error window asks about a unique index named in an error text.
class IndexCatalogue {
public:
    virtual ~IndexCatalogue() = default;
    virtual bool indexExists(const QString& indexName) = 0;
    // The index's field names in segment order, trimmed; empty when there is no such index.
    virtual QStringList indexFields(const QString& indexName) = 0;
};

// What the error window shows for a raised error: `mmErro` and `mmSolucao`.
struct ErrorTranslation {
    QString mmErro;
    QString mmSolucao;
    // A foreign key refusal: the main window's "Todos" reloads the active form's rows.
    bool todos = false;
    bool translated = false; // false: the generic texts for an error no check recognised
};

// Runs the translation checks in their fixed order. Each check looks at the text as the previous
// checks left it (case-sensitive), so an early match hides the raised text from the later checks.
// Database errors raised by the catalogue queries propagate.
ErrorTranslation translateError(const QString& raised, IndexCatalogue& catalogue);

// The index name in an error text: the part between the first and the last double quote of the
// line that holds `phrase`. Firebird 3 puts the offending key value, quotes included, on a line of
// its own, which a whole-text rule would swallow. A phrase line without quotes falls back to the
// whole text.
QString indexNameInError(const QString& text, const QString& phrase);

// Messages the error hook drops without showing anything.
bool isIgnoredError(const QString& message);
