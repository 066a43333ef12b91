/*
 * Attaches the editing rules of a service requisition to a dataset. An in-memory buffer,
 * mmRequisicao, lists the customer's services from IBQ_ServicosCliente with the requisition's
 * quantity on each row, and handlers chained to the dataset's events keep it in step: opening,
 * inserting and deleting empty it, scrolling and cancelling reload it, a customer change refills
 * it with empty quantities, beforePost runs valida and afterPost runs grava, which writes the
 * header and lines in a savepoint. A nonzero tag on the dataset switches these rules off, and tag
 * 1 on the buffer marks its own filling. SqlRequisicoesAbertas rewrites a listing query to show
 * only open requisitions.
 */
#include "billing/RequisicaoRules.h"

#include "data/AdicionaID.h"
#include "dataset/Abort.h"
#include "db/Savepoint.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"

#include <algorithm>

namespace {

const QString kAvisoIstema = QStringLiteral("Aviso do istema"); // the system's own caption
const QString kPessoa = QStringLiteral("ID_PESSOA");
const QString kQuantidade = QStringLiteral("QT_SERVICO");
const QString kDecimais = QStringLiteral("QT_DECIMAIS");

// MOV_REQUISICAO_SERV.QT_SERVICO keeps two decimals.
constexpr int kDecimaisGravados = 2;

// Shows the error and throws Abort, so the event that called it, such as the post, stops.
[[noreturn]] void recusa(const QString& texto, const QString& titulo = Dialogs::defaultCaption()) {
    Dialogs::instance().error(texto, titulo);
    throw Abort();
}

// Shown when an update finds the requisition still present but no longer open.
const char* const kMensagemFechada =
    "Esta requisição não pode ser alterada nem excluida pois já foi feito o fechamento deste período";

// The buffer's rows walked from the first; the row it was on is current again afterwards.
template <typename F> void percorre(MemTable& mm, F f) {
    // The walk moves the cursor, so the row is restored afterwards; a position of 0 or less is not
    // restored and the cursor stays where the walk ended.
    const int atual = mm.recNo();
    mm.first();
    while (!mm.eof()) {
        f();
        mm.next();
    }
    if (atual > 0)
        mm.setRecNo(atual);
}

} // namespace

// The left join on mov_requisicao_serv, limited to one requisition, gives every service of the
// customer with that requisition's quantity, or null where it has no line.
RequisicaoRules::RequisicaoRules(Dataset& ds, Contexto contexto)
    : IBQ_ServicosCliente(ds.transaction(),
                          QStringLiteral("SELECT cad.id_servico_cli, cad.cd_servico, cad.nm_servico, "
                                         "mrs.qt_servico, tab.qt_decimais FROM cad_servico_cli cad LEFT JOIN "
                                         "tab_servico tab ON cad.id_servico = tab.id_servico LEFT JOIN "
                                         "mov_requisicao_serv mrs ON cad.id_servico_cli = mrs.id_servico_cli "
                                         "AND mrs.id_requisicao = :id_requisicao WHERE cad.id_cliente = "
                                         ":id_pessoa ORDER BY cad.cd_servico")),
      listas(ds.transaction(), true), m_ds(ds), m_ctx(std::move(contexto)) {
    IBQ_ServicosCliente.setName(QStringLiteral("IBQ_ServicosCliente"));
    mmRequisicao.setName(QStringLiteral("mmRequisicao"));
    mmRequisicao.addField(QStringLiteral("ID_SERVICO_CLI"), ColumnType::Integer, 0, true).setVisible(false);
    mmRequisicao.addField(QStringLiteral("CD_SERVICO"), ColumnType::VarChar, 13, true)
        .setDisplayLabel(QString::fromUtf8("Código"));
    mmRequisicao.addField(QStringLiteral("NM_SERVICO"), ColumnType::VarChar, 20, true)
        .setDisplayLabel(QString::fromUtf8("Serviço"));
    // More digits than can be stored, so that a quantity typed too finely is refused, not rounded.
    Field& quantidade = mmRequisicao.addNumericField(kQuantidade, 18, 4);
    quantidade.setDisplayLabel(QStringLiteral("Quantidade"));
    mmRequisicao.addField(kDecimais, ColumnType::Integer).setVisible(false);
    mmRequisicao.setIndexFieldName(QStringLiteral("CD_SERVICO"));
    // Checks each quantity as it is typed; valida checks every row again at save.
    quantidade.onValidate = [](Field& f) {
        if (!f.isNull() && f.asDecimal().isNegative())
            recusa(QString::fromUtf8("A quantidade de Serviço não pode ser negativa."));
    };
    mmRequisicao.open();

    // The user changes quantities only: rows come from the customer's price table.
    m_encadeadosBuffer.emplace_back(mmRequisicao.beforeInsert, [this](DatasetBase&) {
        // Only preencheBuffer, which sets the tag to 1, may append rows; a user's insert is
        // aborted.
        if (mmRequisicao.tag() == 0)
            throw Abort();
    });
    // Typing a quantity changes the requisition (and a closed one refuses it).
    m_encadeadosBuffer.emplace_back(mmRequisicao.beforeEdit, [this](DatasetBase&) {
        // The dataset is put in edit only when it is open and not already editing, and never
        // during filling.
        if (mmRequisicao.tag() == 0 && m_ds.isActive() && !m_ds.isEditing())
            m_ds.edit();
    });

    const auto esvazia = [this](DatasetBase&) {
        // Skipped while the dataset's tag is nonzero, like every rule here.
        if (m_ds.tag() == 0)
            mmRequisicao.emptyDataset();
    };
    m_encadeados.emplace_back(ds.beforeInsert, esvazia);
    m_encadeados.emplace_back(ds.afterOpen, esvazia);
    m_encadeados.emplace_back(ds.afterDelete, esvazia);
    // A change given up shows the stored quantities again.
    m_encadeados.emplace_back(ds.afterCancel, [this](DatasetBase&) { CarregaServicos(); });
    // Also after an insert: a new requisition has no customer yet, nor sites, sectors or services.
    m_encadeados.emplace_back(ds.afterScroll, [this](DatasetBase&) { CarregaServicos(); });
    // Validation runs before the dataset posts and writing after it, so grava only sees a record
    // that passed valida.
    m_encadeados.emplace_back(ds.beforePost, [this](DatasetBase&) { valida(); });
    m_encadeados.emplace_back(ds.afterPost, [this](DatasetBase&) { grava(); });

    m_campos.emplace_back(ds.defineField(kPessoa).onChange, [this](Field& f) { clienteAlterado(f); });
}

QDate RequisicaoRules::hoje() const {
    // A date source given in the context replaces the system date.
    return m_ctx.hoje ? m_ctx.hoje() : QDate::currentDate();
}

void RequisicaoRules::AbreListas() {
    // The lists get the current customer, or null when there is no row to read.
    listas.abre(m_ds.isActive() && !m_ds.isEmpty() ? m_ds.fieldByName(kPessoa).value() : QVariant());
}

void RequisicaoRules::CarregaServicos() {
    if (m_ds.tag() != 0)
        return;
    // Only a row in Browse state counts; while inserting or editing the customer is taken as null
    // and the buffer emptied.
    const bool temLinha = m_ds.isActive() && !m_ds.isEmpty() && m_ds.state() == DatasetState::Browse;
    const QVariant pessoa = temLinha ? m_ds.fieldByName(kPessoa).value() : QVariant();
    // The lists are moved only when they are already open.
    if (listas.IBQ_Cliente.isActive())
        listas.acompanha(pessoa);
    if (pessoa.isNull()) {
        mmRequisicao.emptyDataset();
        return;
    }
    preencheBuffer(pessoa, m_ds.fieldByName(QStringLiteral("ID_REQUISICAO")).value(), true);
}

void RequisicaoRules::preencheBuffer(const QVariant& idPessoa, const QVariant& idRequisicao,
                                     bool comQuantidades) {
    IBQ_ServicosCliente.close();
    IBQ_ServicosCliente.setParam(QStringLiteral("id_pessoa"), idPessoa);
    // An unsaved requisition has a null id; -1 is bound in its place.
    IBQ_ServicosCliente.setParam(QStringLiteral("id_requisicao"),
                                 idRequisicao.isNull() ? QVariant(-1) : idRequisicao);
    IBQ_ServicosCliente.open();
    // Tag 1 lets the appends pass beforeInsert and keeps beforeEdit from editing the dataset.
    mmRequisicao.disableControls();
    mmRequisicao.emptyDataset();
    mmRequisicao.setTag(1);
    try {
        for (; !IBQ_ServicosCliente.eof(); IBQ_ServicosCliente.next()) {
            mmRequisicao.append();
            for (const char* campo : {"ID_SERVICO_CLI", "CD_SERVICO", "NM_SERVICO", "QT_DECIMAIS"})
                mmRequisicao.fieldByName(QLatin1String(campo))
                    .setValue(IBQ_ServicosCliente.fieldByName(QLatin1String(campo)).value());
            // Without quantities, as after a customer change, every quantity stays null.
            if (comQuantidades)
                mmRequisicao.fieldByName(kQuantidade)
                    .setValue(IBQ_ServicosCliente.fieldByName(kQuantidade).value());
            mmRequisicao.post();
        }
    } catch (...) {
        // On failure the tag and controls are reset and the query closed before rethrowing, so the
        // buffer is not left disabled.
        mmRequisicao.setTag(0);
        mmRequisicao.enableControls();
        IBQ_ServicosCliente.close();
        throw;
    }
    IBQ_ServicosCliente.close();
    mmRequisicao.first();
    mmRequisicao.setTag(0);
    mmRequisicao.enableControls();
}

// Another customer: its sites, sectors and services, every quantity empty.
void RequisicaoRules::clienteAlterado(Field& f) {
    // Acts only on a user's edit, never during filling.
    if (m_ds.tag() != 0 || !m_ds.isEditing())
        return;
    // A null customer compares as -1; choosing again the customer the lists already follow keeps
    // site, sector and quantities.
    const qint64 novo = f.isNull() ? -1 : f.asInt64();
    if (listas.IBQ_Cliente.isActive() && novo == listas.cliente())
        return;
    // The site and sector belonged to the previous customer.
    m_ds.fieldByName(QStringLiteral("ID_END_PESSOA")).clear();
    m_ds.fieldByName(QStringLiteral("ID_SETOR_PESSOA")).clear();
    if (listas.IBQ_Cliente.isActive())
        listas.acompanha(f.value());
    if (f.isNull())
        mmRequisicao.emptyDataset();
    else
        preencheBuffer(f.value(), m_ds.fieldByName(QStringLiteral("ID_REQUISICAO")).value(), false);
}

void RequisicaoRules::valida() {
    if (m_ds.tag() != 0)
        return;
    if (m_ds.fieldByName(kPessoa).isNull())
        recusa(QStringLiteral("Informe o Cliente."));
    const Field& data = m_ds.fieldByName(QStringLiteral("DT_REQUISICAO"));
    if (!data.isNull()) {
        // A future date is refused; an old one only draws a notice and the save goes on. With
        // today as day D, D-61 gets the notice and D-60 doesn't.
        if (data.asDate() > hoje())
            recusa(QString::fromUtf8("Data da Requisição inválida."));
        if (data.asDate() < hoje().addDays(-60))
            Dialogs::instance().information(QString::fromUtf8("Verifique a Data da Requisição."));
    }
    // Posts a quantity still being edited so the walk below reads it.
    if (mmRequisicao.isEditing())
        mmRequisicao.post();

    // Every row, not only the one under the cursor: a quantity typed and left with Enter is
    // checked as well. The first wrong row is shown and the save stops there.
    Decimal soma;
    int linhaErrada = 0;
    bool decimaisInvalidos = false;
    percorre(mmRequisicao, [&] {
        if (linhaErrada > 0)
            return;
        const Field& q = mmRequisicao.fieldByName(kQuantidade);
        if (q.isNull())
            return;
        const Decimal quantidade = q.asDecimal();
        const Field& d = mmRequisicao.fieldByName(kDecimais);
        // The allowed decimals are QT_DECIMAIS clamped to 0..2, null counting as 0. E.g.
        // QT_DECIMAIS 3 allows 2; with a null one 1.5 is refused while 2.00 passes, since
        // normalizing drops trailing zeros.
        const int permitidos = std::min(d.isNull() ? 0 : std::max(d.asInteger(), 0), kDecimaisGravados);
        if (quantidade.isNegative() || quantidade.normalized().scale() > permitidos) {
            linhaErrada = mmRequisicao.recNo();
            // True only when the quantity is non-negative, so its decimals were at fault.
            decimaisInvalidos = !quantidade.isNegative();
            return;
        }
        soma += quantidade;
    });
    if (linhaErrada > 0) {
        mmRequisicao.setRecNo(linhaErrada);
        // A negative quantity is refused outright; a wrong number of decimals is shown under
        // kAvisoIstema, its quantity reset to 0 and the save aborted.
        if (!decimaisInvalidos)
            recusa(QString::fromUtf8("A quantidade de Serviço não pode ser negativa."));
        Dialogs::instance().error(QString::fromUtf8("A quantidade de decimais é inválida para este serviço."),
                                  kAvisoIstema);
        mmRequisicao.edit();
        mmRequisicao.fieldByName(kQuantidade).setAsDecimal(Decimal::fromInt(0));
        mmRequisicao.post();
        throw Abort();
    }
    // The sum of all non-null quantities must be above zero: a requisition whose quantities are
    // all empty or zero is refused.
    if (soma <= Decimal())
        recusa(QString::fromUtf8("Informe uma quantidade de Serviço."));
}

// The header and its lines in one savepoint of the save's transaction. The lines are rewritten:
// the old ones go, one new line per quantity above zero, numbered from one key drawn for the save.
void RequisicaoRules::grava() {
    // Does nothing while the dataset's tag is set or the buffer is closed.
    if (m_ds.tag() != 0 || !mmRequisicao.isActive())
        return;
    Transaction& t = m_ds.transaction();
    if (!t.inTransaction())
        t.start();
    // Read before writing: an inserted record gets the insert, anything else the update.
    const UpdateStatus status = m_ds.updateStatus();
    const QVariant id = m_ds.fieldByName(QStringLiteral("ID_REQUISICAO")).value();
    Savepoint unidade(t, QStringLiteral("VELMORA_REQUISICAO"));
    QString recusada;
    try {
        static const char* const colunas[] = {"ID_PESSOA",      "ID_END_PESSOA", "ID_SETOR_PESSOA",
                                              "NM_SOLICITANTE", "DT_REQUISICAO", "NO_REQUISICAO"};
        Statement cabecalho(t);
        if (status == UpdateStatus::Inserted) {
            cabecalho.setSql(QStringLiteral(
                "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_PESSOA, ID_END_PESSOA, ID_SETOR_PESSOA, "
                "NM_SOLICITANTE, DT_REQUISICAO, NO_REQUISICAO, ID_RESUMO_REQ, CD_CONTROLE) values "
                "(:ID_REQUISICAO, :ID_PESSOA, :ID_END_PESSOA, :ID_SETOR_PESSOA, :NM_SOLICITANTE, "
                ":DT_REQUISICAO, :NO_REQUISICAO, :ID_RESUMO_REQ, :CD_CONTROLE)"));
            // The summary link and control code are written only on insert; an update leaves them
            // as stored.
            for (const char* c : {"ID_RESUMO_REQ", "CD_CONTROLE"})
                cabecalho.setParam(QLatin1String(c), m_ds.fieldByName(QLatin1String(c)).value());
        } else {
            // Only an open requisition changes: the closing may have taken it meanwhile.
            cabecalho.setSql(QStringLiteral(
                "update MOV_REQUISICAO set ID_PESSOA = :ID_PESSOA, ID_END_PESSOA = :ID_END_PESSOA, "
                "ID_SETOR_PESSOA = :ID_SETOR_PESSOA, NM_SOLICITANTE = :NM_SOLICITANTE, DT_REQUISICAO = "
                ":DT_REQUISICAO, NO_REQUISICAO = :NO_REQUISICAO where ID_REQUISICAO = :ID_REQUISICAO and "
                "ID_RESUMO_REQ is null"));
        }
        cabecalho.setParam(QStringLiteral("ID_REQUISICAO"), id);
        for (const char* c : colunas)
            cabecalho.setParam(QLatin1String(c), m_ds.fieldByName(QLatin1String(c)).value());
        cabecalho.execute();
        // No row written means the requisition is either closed or gone; the lookup tells which
        // message to give.
        if (cabecalho.rowsAffected() == 0) {
            Statement existe(t, QStringLiteral("select 1 from MOV_REQUISICAO where ID_REQUISICAO = :id"));
            existe.setParam(QStringLiteral("id"), id);
            existe.execute();
            recusada = existe.fetch() ? QString::fromUtf8(kMensagemFechada)
                                      : QString::fromUtf8("Este registro foi excluído por outro usuário.");
            existe.close();
        } else {
            // The old lines are deleted and rewritten from the buffer.
            Statement apaga(t, QStringLiteral("delete from MOV_REQUISICAO_SERV where ID_REQUISICAO = :id"));
            apaga.setParam(QStringLiteral("id"), id);
            apaga.execute();

            qint64 chave =
                AdicionaID(t, QStringLiteral("MOV_REQUISICAO_SERV"), QStringLiteral("ID_REQUISICAO_SERV"));
            Statement linha(t, QStringLiteral("insert into MOV_REQUISICAO_SERV (ID_REQUISICAO_SERV, "
                                              "ID_REQUISICAO, ID_SERVICO_CLI, QT_SERVICO) values (:chave, "
                                              ":id, :servico, :quantidade)"));
            // Prepared once and run for each row.
            linha.prepare();
            percorre(mmRequisicao, [&] {
                const Field& q = mmRequisicao.fieldByName(kQuantidade);
                // Empty or zero quantities get no line.
                if (q.isNull() || q.asDecimal() <= Decimal())
                    return;
                linha.setParam(QStringLiteral("chave"), chave++);
                linha.setParam(QStringLiteral("id"), id);
                linha.setParam(QStringLiteral("servico"),
                               mmRequisicao.fieldByName(QStringLiteral("ID_SERVICO_CLI")).value());
                linha.setParam(QStringLiteral("quantidade"),
                               QVariant::fromValue(q.asDecimal().rescaled(kDecimaisGravados)));
                linha.execute();
            });
        }
    } catch (...) {
        // A failure undoes the savepoint and empties the cache before the error goes on.
        unidade.rollback();
        // Nothing of the failed save stays in the cache for a later save to send.
        m_ds.cancelUpdates();
        throw;
    }
    if (!recusada.isEmpty()) {
        // A refusal undoes the savepoint, drops the cached change and refreshes the dataset to
        // what is stored; recusa then throws, so release and commitUpdates are skipped.
        unidade.rollback();
        m_ds.cancelUpdates();
        m_ds.refresh();
        recusa(recusada);
    }
    unidade.release();
    // Written: the save's own apply has nothing left to send.
    m_ds.commitUpdates();
}

QString RequisicaoRules::SqlRequisicoesAbertas(const QString& sql) {
    // The query is cut at its first lowercase "where", or failing that at "order by", and the open
    // filter and date order are appended, so earlier conditions and ordering are dropped. E.g.
    // "select * from mov_requisicao where id_pessoa = 1" becomes "select * from mov_requisicao
    // where id_resumo_req is null order by dt_requisicao". The match is case-sensitive.
    qsizetype corte = sql.indexOf(QLatin1String("where"));
    if (corte < 0)
        corte = sql.indexOf(QLatin1String("order by"));
    const QString base = corte < 0 ? sql : sql.left(corte);
    return base.trimmed() + QStringLiteral(" where id_resumo_req is null order by dt_requisicao");
}
