#pragma once

#include "shell/ErrorTranslation.h"

class Transaction;

// The index questions answered from the database's own catalogue, in the given transaction (the
// main window's shared one). The name comes from an error text, so it is bound, never spliced in.
class ErrorTranslationCatalogue : public IndexCatalogue {
public:
    explicit ErrorTranslationCatalogue(Transaction& transaction) : m_transaction(transaction) {}

    bool indexExists(const QString& indexName) override;
    QStringList indexFields(const QString& indexName) override;

private:
    Transaction& m_transaction;
};
