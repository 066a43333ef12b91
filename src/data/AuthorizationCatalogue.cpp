/*
 * Reads the forms and their components for the grant editor, lists the groups a grant can apply
 * to, and reads or rewrites one group's grants. All queries run on the transaction given at
 * construction. forms() builds the whole tree from two ordered queries, joined in memory by form
 * id. setGrants() calls grants() first and writes only the difference, inside a savepoint, then
 * commits retaining.
 */
#include "AuthorizationCatalogue.h"

#include "data/AdicionaID.h"
#include "data/Authorization.h"
#include "db/Savepoint.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QHash>
#include <algorithm>

AuthorizationCatalogue::AuthorizationCatalogue(Transaction& transaction) : m_tr(transaction) {}

QList<AuthorizationCatalogue::Form> AuthorizationCatalogue::forms() {
    QList<Form> out;
    // Maps a form's id to its position in out, so each component row finds its form without a
    // search.
    QHash<qint64, qsizetype> index;
    {
        // The braces end this statement before the components' statement is prepared.
        Statement st(m_tr, QStringLiteral("select id_form, nm_form, ds_caption from sis_formulario"
                                          " order by ds_caption, nm_form"));
        st.execute();
        while (st.fetch()) {
            index.insert(st.asInt64(0), out.size());
            out.append(Form{st.asInt64(0), st.asString(1), st.asString(2), {}});
        }
    }
    Statement st(
        m_tr, QStringLiteral("select id_componente, id_form, nm_componente, nm_classe, ds_caption, st_ativo"
                             " from sis_componente order by id_form, id_componente"));
    st.execute();
    while (st.fetch()) {
        // Components whose form is not in the list are skipped. For example, forms 7 and 3 sit at
        // positions 0 and 1, so a component of form 3 goes into out[1] and one of form 9 is
        // dropped.
        const auto it = index.constFind(st.asInt64(1));
        if (it == index.constEnd())
            continue;
        // A component counts as active unless st_ativo is exactly "N", so a null or any other
        // value reads as active.
        out[*it].components.append(Component{st.asInt64(0), st.asString(2), st.asString(3), st.asString(4),
                                             st.asString(5) != QLatin1String("N")});
    }
    return out;
}

QList<AuthorizationCatalogue::Group> AuthorizationCatalogue::groups() {
    QList<Group> out;
    Statement st(m_tr, QStringLiteral("select id_gr_usuario, nm_gr_usuario from sis_gr_usuario"
                                      " where id_gr_usuario <> :admin order by nm_gr_usuario"));
    st.setParam(QStringLiteral("admin"), Authorization::grupoAdministrador);
    st.execute();
    while (st.fetch())
        out.append(Group{static_cast<int>(st.asInt64(0)), st.asString(1)});
    return out;
}

QSet<qint64> AuthorizationCatalogue::grants(int group) {
    QSet<qint64> out;
    Statement st(
        m_tr, QStringLiteral("select id_componente from sis_evento_autorizado where id_gr_usuario = :grupo"));
    st.setParam(QStringLiteral("grupo"), group);
    st.execute();
    while (st.fetch())
        out.insert(st.asInt64(0));
    return out;
}

void AuthorizationCatalogue::setGrants(int group, const QSet<qint64>& components) {
    // The grants as stored before the edit; each step below compares against this set, not against
    // the live table.
    const QSet<qint64> held = grants(group);
    QList<qint64> added(components.begin(), components.end());
    // Sorted so the inserted keys rise in the same order as the component ids.
    std::sort(added.begin(), added.end());

    // All or nothing: the shared transaction must not keep half an edit for someone else's commit.
    Savepoint savepoint(m_tr, QStringLiteral("VELMORA_GRANTS"));
    Statement del(m_tr, QStringLiteral("delete from sis_evento_autorizado"
                                       " where id_gr_usuario = :grupo and id_componente = :componente"));
    // Deletes only the stored grants that are no longer wanted; grants kept on both sides are left
    // alone.
    for (qint64 id : held) {
        if (components.contains(id))
            continue;
        del.setParam(QStringLiteral("grupo"), group);
        del.setParam(QStringLiteral("componente"), id);
        del.execute();
    }
    Statement ins(m_tr, QStringLiteral("insert into sis_evento_autorizado"
                                       " (id_evento_autorizado, id_gr_usuario, id_componente)"
                                       " values (:id, :grupo, :componente)"));
    // Zero means no key has been drawn yet, so AdicionaID runs only when at least one insert is
    // needed and at most once per call.
    qint64 next = 0; // keys drawn once, numbered on
    for (qint64 id : added) {
        if (held.contains(id))
            continue;
        if (next == 0)
            next = AdicionaID(m_tr, QStringLiteral("sis_evento_autorizado"),
                              QStringLiteral("id_evento_autorizado"));
        ins.setParam(QStringLiteral("id"), next++);
        ins.setParam(QStringLiteral("grupo"), group);
        ins.setParam(QStringLiteral("componente"), id);
        ins.execute();
    }
    // Reached only when every delete and insert succeeded; an exception skips both the release and
    // the commit.
    savepoint.release();
    m_tr.commitRetaining();
}
