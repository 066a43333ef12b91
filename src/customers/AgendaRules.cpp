/*
 * Business rules for a task dataset, hooked to its events in the constructor. Inserts are stamped
 * with creator, time and all departments off. Edits and deletes are limited to the creator, except
 * that another user may post a start or conclusion mark and nothing else. A post needs at least
 * one department. The mark methods set bTarefaPermitida, and beforePost and afterCancel clear it,
 * so one mark allows one post. HabilitaBotoes tells the UI which marks apply, and the static
 * methods build the pending-task queries.
 */
#include "customers/AgendaRules.h"

#include "dataset/Abort.h"
#include "dialogs/Dialogs.h"

#include <QStringList>

namespace {

const QString kAvisoIstema = QStringLiteral("Aviso do istema"); // the system's own caption

// The columns a mark writes: all that a user who did not create the task may change.
const QStringList kMarcas = {QStringLiteral("DH_INICIO"), QStringLiteral("ID_USUARIO_INICIO"),
                             QStringLiteral("DH_CONCLUSAO"), QStringLiteral("ID_USUARIO_CONCLUSAO")};

// Tested in this order.
const char* const kDepartamentos[] = {"ST_ADMINISTRATIVO", "ST_COMERCIAL", "ST_OPERACIONAL", "ST_FINANCEIRO",
                                      "ST_COMPRAS"};

} // namespace

// Each hookup is kept in m_encadeados; the optional totalRegistros and alterada callbacks are
// called only when set.
AgendaRules::AgendaRules(DatasetBase& ds, Contexto contexto) : m_ds(ds), m_ctx(std::move(contexto)) {
    m_encadeados.emplace_back(ds.afterInsert, [this](DatasetBase&) { afterInsert(); });
    m_encadeados.emplace_back(ds.beforePost, [this](DatasetBase&) { beforePost(); });
    m_encadeados.emplace_back(ds.beforeDelete, [this](DatasetBase&) { beforeDelete(); });
    m_encadeados.emplace_back(ds.afterScroll, [this](DatasetBase&) {
        if (m_ctx.totalRegistros)
            m_ctx.totalRegistros();
    });
    for (DatasetBase::Event* e : {&ds.afterPost, &ds.afterDelete})
        m_encadeados.emplace_back(*e, [this](DatasetBase&) {
            if (m_ctx.alterada)
                m_ctx.alterada();
        });
    // A mark given up with the row must not let a later change through.
    m_encadeados.emplace_back(ds.afterCancel, [this](DatasetBase&) { bTarefaPermitida = false; });
}

AgendaRules::~AgendaRules() = default;

QDateTime AgendaRules::agora() const {
    // A clock given in the context wins; otherwise the system time is used.
    return m_ctx.agora ? m_ctx.agora() : QDateTime::currentDateTime();
}

void AgendaRules::afterInsert() {
    m_ds.fieldByName(QStringLiteral("DH_CRIACAO")).setAsDateTime(agora());
    m_ds.fieldByName(QStringLiteral("ID_USUARIO_CRIACAO")).setAsInteger(m_ctx.usuarioLogado());
    // Every department starts as 'N', so a new task cannot be posted until one is set to 'S'.
    for (const char* d : kDepartamentos)
        m_ds.fieldByName(QLatin1String(d)).setAsString(QStringLiteral("N"));
}

bool AgendaRules::ehCriador() const {
    const Field& criador = m_ds.fieldByName(QStringLiteral("ID_USUARIO_CRIACAO"));
    // A null creator matches nobody, so no user can edit or delete that row.
    return !criador.isNull() && criador.asInteger() == m_ctx.usuarioLogado();
}

// Whether the row being edited differs from the stored one in the mark columns only.
bool AgendaRules::somenteMarcas() const {
    for (const Field* f : m_ds.fields()) {
        // Only data fields are compared, and the mark columns are skipped by name in any case. A
        // null against a value counts as a change; two nulls are equal.
        if (f->kind() != FieldKind::Data || kMarcas.contains(f->fieldName(), Qt::CaseInsensitive))
            continue;
        const QVariant antes = f->oldValue();
        const QVariant depois = f->value();
        if (antes.isNull() != depois.isNull() || (!antes.isNull() && antes != depois))
            return false;
    }
    return true;
}

void AgendaRules::beforePost() {
    // A mark lets another user save the task, but only the mark: the rest stays the creator's.
    if (m_ds.state() == DatasetState::Edit && !ehCriador() && (!bTarefaPermitida || !somenteMarcas())) {
        Dialogs::instance().error(
            QStringLiteral("Alteração permitida apenas para o usuário que criou a tarefa"), kAvisoIstema);
        throw Abort();
    }
    // The flag is cleared before the department check, so a post refused for departments also uses
    // up the mark.
    bTarefaPermitida = false;
    // A single department set to 'S' is enough.
    for (const char* d : kDepartamentos)
        if (m_ds.fieldByName(QLatin1String(d)).asString() == QLatin1String("S"))
            return;
    Dialogs::instance().warning(QStringLiteral("Selecione os Departamentos Interessados"));
    throw Abort();
}

void AgendaRules::beforeDelete() {
    if (!ehCriador()) {
        Dialogs::instance().error(
            QStringLiteral("Exclusão permitida apenas para o usuário que criou a tarefa"));
        throw Abort();
    }
    // Once a task has started or concluded, even its creator cannot delete it.
    if (!m_ds.fieldByName(QStringLiteral("DH_INICIO")).isNull() ||
        !m_ds.fieldByName(QStringLiteral("DH_CONCLUSAO")).isNull()) {
        Dialogs::instance().error(
            QStringLiteral("Exclusão não permitida! Houve início ou conclusão da tarefa"));
        throw Abort();
    }
}

// Rows already in Edit or Insert are changed in place; a row in any other state is put into Edit
// first.
void AgendaRules::editaSeNecessario(bool tambemInsercao) {
    const DatasetState s = m_ds.state();
    if (s == DatasetState::Edit || (tambemInsercao && s == DatasetState::Insert))
        return;
    if (s != DatasetState::Insert)
        m_ds.edit();
}

void AgendaRules::TarefaIniciada() {
    bTarefaPermitida = true;
    editaSeNecessario(true);
    m_ds.fieldByName(QStringLiteral("DH_INICIO")).setAsDateTime(agora());
    m_ds.fieldByName(QStringLiteral("ID_USUARIO_INICIO")).setAsInteger(m_ctx.usuarioLogado());
}

void AgendaRules::TarefaConcluida() {
    editaSeNecessario(true);
    bTarefaPermitida = true;
    m_ds.fieldByName(QStringLiteral("DH_CONCLUSAO")).setAsDateTime(agora());
    m_ds.fieldByName(QStringLiteral("ID_USUARIO_CONCLUSAO")).setAsInteger(m_ctx.usuarioLogado());
}

void AgendaRules::CancelaInicio() {
    editaSeNecessario(false);
    m_ds.fieldByName(QStringLiteral("ID_USUARIO_INICIO")).clear();
    m_ds.fieldByName(QStringLiteral("DH_INICIO")).clear();
}

void AgendaRules::CancelaConclusao() {
    editaSeNecessario(false);
    m_ds.fieldByName(QStringLiteral("ID_USUARIO_CONCLUSAO")).clear();
    m_ds.fieldByName(QStringLiteral("DH_CONCLUSAO")).clear();
}

// Start is offered while DH_INICIO is null, conclude while DH_CONCLUSAO is null, and cancel only
// to the creator; an inactive or empty dataset that is not being edited gets b as
// default-constructed.
AgendaRules::Botoes AgendaRules::HabilitaBotoes() const {
    Botoes b;
    // Without a task there is nothing to mark.
    if (!m_ds.isActive() || (m_ds.isEmpty() && !m_ds.isEditing()))
        return b;
    b.iniciada = m_ds.fieldByName(QStringLiteral("DH_INICIO")).isNull();
    b.concluida = m_ds.fieldByName(QStringLiteral("DH_CONCLUSAO")).isNull();
    b.cancelar = ehCriador();
    return b;
}

QString AgendaRules::MinhasTarefasPendentes(int usuario) {
    // The user id is appended to the SQL as a number formatted by QString::number.
    return QStringLiteral(" select * from tab_tarefa  where dh_conclusao is null and id_usuario_aviso = ") +
           QString::number(usuario) + QStringLiteral(" order by dt_aviso");
}

QString AgendaRules::PendenciasDepartamento() {
    // An unconcluded task is listed when its warned user and the task share at least one
    // department, that is, both flags of some pair are 'S'.
    return QStringLiteral(
        " select tab_tarefa.id_tarefa, tab_tarefa.id_usuario_criacao, tab_tarefa.id_pessoa, "
        " tab_tarefa.id_usuario_aviso, tab_tarefa.id_usuario_conclusao, tab_tarefa.id_usuario_inicio, "
        " tab_tarefa.ds_tarefa, tab_tarefa.tx_detalhe, tab_tarefa.st_comercial, tab_tarefa.st_operacional, "
        " tab_tarefa.st_administrativo, tab_tarefa.st_financeiro, tab_tarefa.st_compras, "
        " tab_tarefa.dh_criacao, tab_tarefa.dt_aviso, tab_tarefa.dh_inicio, tab_tarefa.dh_conclusao "
        " from tab_tarefa , sis_usuario "
        " where tab_tarefa.id_usuario_aviso  = sis_usuario.id_usuario "
        " and tab_tarefa.dh_conclusao is null "
        " and ((tab_tarefa.st_administrativo = 'S' and sis_usuario.st_administrativo = 'S') "
        " or (tab_tarefa.st_comercial = 'S' and sis_usuario.st_comercial = 'S') "
        " or (tab_tarefa.st_operacional = 'S' and sis_usuario.st_operacional = 'S') "
        " or (tab_tarefa.st_compras = 'S' and sis_usuario.st_compra = 'S') "
        " or (tab_tarefa.st_financeiro = 'S' and sis_usuario.st_financeiro = 'S')) "
        "order by tab_tarefa.dt_aviso");
}

QString AgendaRules::TarefasPendentes() {
    // Every unconcluded task, whatever its user or department, ordered by warning date.
    return QStringLiteral(" select * from tab_tarefa  where dh_conclusao is null order by dt_aviso ");
}
