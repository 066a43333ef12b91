/*
 * Chains three handlers onto the occurrence dataset. A new row gets today's date, the logged-in
 * user, every kind set to "N", and the customer form's person when one is handed over. A save is
 * refused until at least one kind is "S", and each scroll refreshes the main window's counter. The
 * static functions build the list statements over mov_ocorrencia.
 */
#include "customers/OcorrenciaRules.h"

#include "dataset/Abort.h"
#include "dialogs/Dialogs.h"
#include "framework/SqlLiteral.h"

namespace {

// Tested in this order.
const char* const kTipos[] = {"CT_CONTATO",  "CT_INFORMATIVO", "CT_RECLAMACAO", "CT_SOLITACAO",
                              "CT_SUGESTAO", "CT_ALERTA",      "CT_VISITA"};

QString data(const QDate& d) {
    return DateLiteral(d, QStringLiteral("mm/dd/yyyy"));
}

} // namespace

OcorrenciaRules::OcorrenciaRules(DatasetBase& ds, Contexto contexto) : m_ds(ds), m_ctx(std::move(contexto)) {
    m_encadeados.emplace_back(ds.afterInsert, [this](DatasetBase&) { afterInsert(); });
    m_encadeados.emplace_back(ds.beforePost, [this](DatasetBase&) { beforePost(); });
    m_encadeados.emplace_back(ds.afterScroll, [this](DatasetBase&) {
        if (m_ctx.totalRegistros)
            m_ctx.totalRegistros();
    });
}

OcorrenciaRules::~OcorrenciaRules() = default;

QDate OcorrenciaRules::hoje() const {
    // When no clock is given in the context, the workstation's current date is used.
    return m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate();
}

void OcorrenciaRules::afterInsert() {
    m_ds.fieldByName(QStringLiteral("DT_REGISTRO")).setAsDate(hoje());
    m_ds.fieldByName(QStringLiteral("ID_USUARIO")).setAsInteger(m_ctx.usuarioLogado());
    // Every kind starts as "N", so beforePost refuses a new occurrence until the user ticks one.
    for (const char* t : kTipos)
        m_ds.fieldByName(QLatin1String(t)).setAsString(QStringLiteral("N"));
    if (m_ctx.pessoa) {
        const QVariant pessoa = m_ctx.pessoa();
        // A null person leaves ID_PESSOA untouched.
        if (!pessoa.isNull())
            m_ds.fieldByName(QStringLiteral("ID_PESSOA")).setValue(pessoa);
    }
}

void OcorrenciaRules::beforePost() {
    // The first kind found as "S" ends the check. Only when none is "S" is the message shown and
    // the save stopped by Abort.
    for (const char* t : kTipos)
        if (m_ds.fieldByName(QLatin1String(t)).asString() == QLatin1String("S"))
            return;
    Dialogs::instance().error(QStringLiteral("Selecione o Tipo de Ocorrência"));
    throw Abort();
}

QString OcorrenciaRules::MesmaPessoa(qint64 idPessoa) {
    // Only this list is sorted newest first; the others sort from the oldest date.
    return QStringLiteral(" select * from mov_ocorrencia  where id_pessoa =") + QString::number(idPessoa) +
           QStringLiteral(" order by dt_registro desc");
}

QString OcorrenciaRules::MesmoUsuario(int usuario) {
    return QStringLiteral(" select * from mov_ocorrencia  where id_usuario =") + QString::number(usuario) +
           QStringLiteral(" order by dt_registro");
}

QString OcorrenciaRules::Hoje(const QDate& hoje) {
    return QStringLiteral(" select * from mov_ocorrencia  where dt_registro =") + data(hoje) +
           QStringLiteral(" order by dt_registro");
}

QString OcorrenciaRules::UltimosDias(const QDate& hoje, int dias) {
    // Both ends of between are included: with dias 7 and today the 10th, the rows from the 3rd to
    // the 10th are listed, which is eight days.
    return QStringLiteral(" select * from mov_ocorrencia  WHERE ( dt_registro between ") +
           data(hoje.addDays(-dias)) + QStringLiteral(" and ") + data(hoje) + QStringLiteral(")") +
           QStringLiteral(" order by dt_registro");
}

QString OcorrenciaRules::AvisosAlerta() {
    return QStringLiteral(" select * from mov_ocorrencia  where ct_alerta = 'S'  order by dt_registro");
}
