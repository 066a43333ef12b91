/*
 * Checks what a user group may do on a form and keeps the catalogue of forms and components those
 * checks rest on. The checks join a grant to its component and form by form name and bind group,
 * form and component names as parameters; group 1 skips every query. Registration writes the form
 * row first, then marks all of its components gone, revives or inserts each registrable button,
 * adds grant points for registry forms and deletes whatever is still gone, committing with
 * commitRetaining along the way. catalogado filters buttons the same way registration does.
 */
#include "Authorization.h"

#include "data/AdicionaID.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"

#include <QSet>
#include <stdexcept>

namespace {

// The three tables joined from a grant to the form it belongs to.
const QString kGrantJoin =
    QStringLiteral(" from sis_evento_autorizado sea, sis_componente sc, sis_formulario sf"
                   " where sea.id_gr_usuario = :id_gr_usuario"
                   " and sea.id_componente = sc.id_componente"
                   " and sc.id_form = sf.id_form"
                   " and sf.nm_form = :nm_form");

// Pairs a grant point's component name with the caption stored for it in the catalogue.
struct GrantPoint {
    const char* name;
    const char* caption;
};

// The five points in insertion order; each one fetches its own next ID, so their IDs rise in this
// order. cpfConsulta is registered here, but grantPoints does not read it.
constexpr GrantPoint kGrantPoints[] = {
    {Authorization::cpfIncluir, "Incluir"},
    {Authorization::cpfAlterar, "Alterar"},
    {Authorization::cpfExcluir, "Excluir"},
    {Authorization::cpfConsulta, "Consulta"},
    {Authorization::cpfExportaExcel, "Exportar para Excel"},
};

} // namespace

Authorization::Authorization(Transaction& transaction, int grupousuario, int codusuario)
    : m_tr(transaction), m_grupo(grupousuario), m_usuario(codusuario) {}

// Administrators pass without a query; anyone else needs a grant on the form, and a refusal shows
// a warning before returning false.
bool Authorization::VerificaPermissoes(const QString& formName, const QString& caption) {
    if (isAdministrator())
        return true;
    if (VerificaUsuario(formName))
        return true;
    Dialogs::instance().warning(QStringLiteral("Usuário sem permissão para acessar ") + caption);
    return false;
}

bool Authorization::VerificaUsuario(const QString& formName) {
    // count(*) always returns one row: a group with three grants on the form gives 3 and true, and
    // a group with none gives 0 and false.
    Statement st(m_tr, QStringLiteral("select count(*) as total") + kGrantJoin);
    st.setParam(QStringLiteral("id_gr_usuario"), m_grupo);
    st.setParam(QStringLiteral("nm_form"), formName);
    st.execute();
    const qint64 total = st.fetch() ? st.asInt64(0) : 0;
    st.close();
    return total > 0;
}

bool Authorization::EstadoBotao(const QString& formName, const QString& componentName) {
    if (isAdministrator())
        return true;
    // "first 1" stops at the first matching grant, so the answer is only whether a row came back,
    // not the value it holds.
    Statement st(m_tr, QStringLiteral("select first 1 sea.id_evento_autorizado as total") + kGrantJoin +
                           QStringLiteral(" and sc.nm_componente = :nm_componente"));
    st.setParam(QStringLiteral("id_gr_usuario"), m_grupo);
    st.setParam(QStringLiteral("nm_form"), formName);
    st.setParam(QStringLiteral("nm_componente"), componentName);
    st.execute();
    const bool found = st.fetch();
    st.close();
    return found;
}

GrantPoints Authorization::grantPoints(const QString& formName) {
    GrantPoints p;
    // Administrators get the all-true defaults without any query; every other group costs four
    // queries, one per point.
    if (isAdministrator())
        return p;
    p.incluir = EstadoBotao(formName, QLatin1String(cpfIncluir));
    p.alterar = EstadoBotao(formName, QLatin1String(cpfAlterar));
    p.excluir = EstadoBotao(formName, QLatin1String(cpfExcluir));
    p.bGerarExcel = EstadoBotao(formName, QLatin1String(cpfExportaExcel));
    return p;
}

bool Authorization::shouldRegister(FormKind kind) const {
    // Only the catalogue user (-2) registers registry forms, while parameter dialogs register for
    // every user except user 1.
    if (kind == FormKind::Registry)
        return m_usuario == usuarioCatalogo;
    return m_usuario != usuarioAdministrador;
}

bool Authorization::catalogado(const FormDescription& form) {
    // Only active components count, so rows marked gone by an unfinished registration are not
    // taken as listed.
    Statement st(m_tr, QStringLiteral("select sc.nm_componente from sis_componente sc"
                                      " join sis_formulario sf on sf.id_form = sc.id_form"
                                      " where sf.nm_form = :nm_form and sc.st_ativo = 'S'"));
    st.setParam(QStringLiteral("nm_form"), form.name);
    st.execute();
    QSet<QString> listed;
    while (st.fetch())
        listed.insert(st.asString(0));
    // A registry form without cpfIncluir lacks its grant points and needs registering.
    if (form.registryForm && !listed.contains(QLatin1String(cpfIncluir)))
        return false;
    // A non-registry form counts as missing only when it has no active component and no form row
    // at all.
    if (!form.registryForm && listed.isEmpty() && formId(form.name) == 0)
        return false;
    // A button with a registered class, a name and a caption or hint must be listed under that
    // name, the same filter RegistraComponentes applies.
    for (const FormComponent& c : form.components)
        if (isRegisteredClass(c.className) && !c.name.isEmpty() && !componentCaption(c).isEmpty() &&
            !listed.contains(c.name))
            return false;
    return true;
}

void Authorization::IncluiObjetos(const FormDescription& form) {
    // The form row comes first, because RegistraComponentes looks it up and throws when it is
    // absent.
    RegistraFormulario(form);
    RegistraComponentes(form);
}

qint64 Authorization::formId(const QString& formName) {
    Statement st(m_tr, QStringLiteral("select id_form from sis_formulario where nm_form = :nm_form"));
    st.setParam(QStringLiteral("nm_form"), formName);
    st.execute();
    // 0 stands for a form that is not in the catalogue; the callers test for it.
    const qint64 id = st.fetch() ? st.asInt64(0) : 0;
    st.close();
    return id;
}

qint64 Authorization::RegistraFormulario(const FormDescription& form) {
    const qint64 id = formId(form.name);
    QString caption = form.caption;
    if (id == 0) {
        // A new form keeps what stands before the first "-" (a trailing blank included); the next
        // registration goes through the update below and tidies it.
        if (caption.contains(QLatin1String(" -")))
            caption = caption.left(caption.indexOf(u'-'));
        const qint64 newId = AdicionaID(m_tr, QStringLiteral("sis_formulario"), QStringLiteral("id_form"));
        Statement ins(m_tr, QStringLiteral("insert into sis_formulario (id_form, nm_form, ds_caption)"
                                           " values (:id_form, :nm_form, :ds_caption)"));
        ins.setParam(QStringLiteral("id_form"), newId);
        ins.setParam(QStringLiteral("nm_form"), form.name);
        ins.setParam(QStringLiteral("ds_caption"), RetiraCaracteresEspeciais(caption));
        ins.execute();
        return newId;
    }
    // An existing form's caption is cut before the first " -"; e.g. "Clientes - Cadastro" is
    // stored as "Clientes".
    if (caption.contains(QLatin1String(" -")))
        caption = caption.left(caption.indexOf(QLatin1String(" -")));
    Statement upd(m_tr,
                  QStringLiteral("update sis_formulario set nm_form = :nm_form, ds_caption = :ds_caption"
                                 " where id_form = :id_form"));
    upd.setParam(QStringLiteral("nm_form"), form.name);
    upd.setParam(QStringLiteral("ds_caption"), RetiraCaracteresEspeciais(caption));
    upd.setParam(QStringLiteral("id_form"), id);
    upd.execute();
    return id;
}

void Authorization::RegistraComponentes(const FormDescription& form) {
    // Pending work is committed first, so the steps below start from it.
    if (m_tr.inTransaction())
        m_tr.commit();
    const qint64 idForm = formId(form.name);
    if (idForm == 0)
        throw std::logic_error("RegistraComponentes: form not registered: " + form.name.toStdString());

    {
        // Every component of the form is marked gone first; the loop below revives the ones the
        // form still has.
        Statement gone(m_tr,
                       QStringLiteral("update sis_componente set st_ativo = 'N' where id_form = :id_form"));
        gone.setParam(QStringLiteral("id_form"), idForm);
        gone.execute();
        m_tr.commitRetaining();
    }

    // The three statements are prepared once and rebound for each button; find is closed after
    // each fetch so that it can run again.
    Statement find(m_tr, QStringLiteral("select id_componente from sis_componente"
                                        " where nm_componente = :nm_componente and id_form = :id_form"));
    Statement ins(m_tr,
                  QStringLiteral("insert into sis_componente"
                                 " (id_componente, id_form, nm_componente, nm_classe, ds_caption, st_ativo)"
                                 " values (:id_componente, :id_form, :nm_componente, :nm_classe,"
                                 " :ds_caption, 'S')"));
    Statement revive(m_tr, QStringLiteral("update sis_componente set st_ativo = 'S', ds_caption = :ds_caption"
                                          " where id_componente = :id_componente"));
    for (const FormComponent& c : form.components) {
        // A control without a name could never be checked by name.
        if (!isRegisteredClass(c.className) || c.name.isEmpty())
            continue;
        const QString caption = componentCaption(c);
        if (caption.isEmpty())
            continue;
        find.setParam(QStringLiteral("nm_componente"), c.name);
        find.setParam(QStringLiteral("id_form"), idForm);
        find.execute();
        const qint64 id = find.fetch() ? find.asInt64(0) : 0;
        find.close();
        // A button found by name keeps its ID and is revived with its current caption; otherwise
        // it gets the next free ID and is inserted as active.
        if (id == 0) {
            ins.setParam(QStringLiteral("id_componente"),
                         AdicionaID(m_tr, QStringLiteral("sis_componente"), QStringLiteral("id_componente")));
            ins.setParam(QStringLiteral("id_form"), idForm);
            ins.setParam(QStringLiteral("nm_componente"), c.name);
            ins.setParam(QStringLiteral("nm_classe"), c.className);
            ins.setParam(QStringLiteral("ds_caption"), RetiraCaracteresEspeciais(caption));
            ins.execute();
        } else {
            revive.setParam(QStringLiteral("ds_caption"), RetiraCaracteresEspeciais(caption));
            revive.setParam(QStringLiteral("id_componente"), id);
            revive.execute();
        }
        // Committing after each button keeps the work already done when a later button fails.
        m_tr.commitRetaining();
    }
    m_tr.commitRetaining();

    // Grant points are handled after the buttons, so the sweep below also spares grant points that
    // were just revived.
    if (form.registryForm)
        registerGrantPoints(idForm);

    // Components still marked gone leave the catalogue. While a grant holds on to one of them the
    // database refuses the whole statement, and they all stay until the grant is taken away.
    try {
        Statement sweep(
            m_tr, QStringLiteral("delete from sis_componente where id_form = :id_form and st_ativo = 'N'"));
        sweep.setParam(QStringLiteral("id_form"), idForm);
        sweep.execute();
        m_tr.commitRetaining();
    } catch (const DatabaseError&) {
    }
    m_tr.commitRetaining();
}

void Authorization::registerGrantPoints(qint64 idForm) {
    // Any component whose name starts with "cpf" counts as an existing set of grant points.
    Statement any(m_tr, QStringLiteral("select id_componente from sis_componente"
                                       " where nm_componente like 'cpf%' and id_form = :id_form"));
    any.setParam(QStringLiteral("id_form"), idForm);
    any.execute();
    const bool found = any.fetch();
    any.close();

    // When some exist, all of them are reactivated and nothing is inserted, even if one of the
    // five is absent.
    if (found) {
        Statement revive(m_tr, QStringLiteral("update sis_componente set st_ativo = 'S'"
                                              " where nm_componente like 'cpf%' and id_form = :id_form"));
        revive.setParam(QStringLiteral("id_form"), idForm);
        revive.execute();
        m_tr.commitRetaining();
        return;
    }
    // nm_componente is bound once and used for both the name and the class column, so each point's
    // class is its own name.
    Statement ins(m_tr,
                  QStringLiteral("insert into sis_componente"
                                 " (id_componente, id_form, nm_componente, nm_classe, ds_caption, st_ativo)"
                                 " values (:id_componente, :id_form, :nm_componente, :nm_componente,"
                                 " :ds_caption, 'S')"));
    for (const GrantPoint& p : kGrantPoints) {
        ins.setParam(QStringLiteral("id_componente"),
                     AdicionaID(m_tr, QStringLiteral("sis_componente"), QStringLiteral("id_componente")));
        ins.setParam(QStringLiteral("id_form"), idForm);
        ins.setParam(QStringLiteral("nm_componente"), QLatin1String(p.name));
        ins.setParam(QStringLiteral("ds_caption"), QString::fromUtf8(p.caption));
        ins.execute();
        m_tr.commitRetaining();
    }
}

// E.g. "&Salvar" becomes "Salvar" and "D'Oeste" becomes "DOeste".
QString Authorization::RetiraCaracteresEspeciais(const QString& text) {
    QString out = text;
    out.remove(u'&');
    out.remove(u'\'');
    return out;
}

QString Authorization::componentCaption(const FormComponent& component) {
    QString caption = component.caption.trimmed();
    // E.g. a caption of "..." with the hint " Pesquisar " gives "Pesquisar"; when both are empty
    // the caption is empty and the component is skipped.
    if (caption.isEmpty() || caption == QLatin1String("..."))
        caption = component.hint.trimmed();
    return caption;
}

bool Authorization::isRegisteredClass(const QString& className) {
    // Only these two class names are catalogued; registration and catalogado ignore every other
    // control.
    return className == QLatin1String("TBitBtn") || className == QLatin1String("TSpeedButton");
}
