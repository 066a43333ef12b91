#pragma once

#include <QList>
#include <QSet>
#include <QString>

class Transaction;

// The catalogue of forms and components as the grant editor shows it, and the grants of a group.
// Grants are written only here: the running program never writes them.
class AuthorizationCatalogue {
public:
    struct Component {
        qint64 id = 0;
        QString name;
        QString className;
        QString caption;
        bool ativo = true; // false: gone from the form, kept because a grant holds it
    };
    struct Form {
        qint64 id = 0;
        QString name;
        QString caption;
        QList<Component> components; // in the order they were registered
    };
    struct Group {
        int id = 0;
        QString name;
    };

    explicit AuthorizationCatalogue(Transaction& transaction);

    // Forms by caption, each with its components.
    QList<Form> forms();
    // Groups by name; the administrators' group is left out, as grants mean nothing to it.
    QList<Group> groups();
    // Ids of the components the group holds a grant on.
    QSet<qint64> grants(int group);
    // Makes the group's grants exactly `components`: missing grants are inserted, the others
    // deleted; then commit-retaining.
    void setGrants(int group, const QSet<qint64>& components);

private:
    Transaction& m_tr;
};
