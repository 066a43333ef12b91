/*
 * Holds the main menu's datasets and fills the control panel from them, all bound to one shared
 * transaction. The constructor wires the datasets: a cached-update dataset over sis_menu_fazer
 * with generated insert, modify and delete statements, and calculated fields for the task status
 * and the customer's main phone. RegraModulos rewrites the ATIVO switches through the scratch
 * query and that cached dataset. PainelControle sets the date used by the task status before it
 * reopens the task list, and PesquisaCliente runs the quick search whose scroll keeps iIdGrid
 * current.
 */
#include "shell/MenuPrincipalData.h"

#include "db/Transaction.h"
#include "framework/UnFuncoes.h"
#include "shell/MainWindowRules.h"

#include <QHash>

using namespace MainWindowRules;

namespace {

// The column order here is the order of both generated statements; the two builders split on ", "
// exactly, so the separators must stay that way.
const QString MenuColumns = QStringLiteral(
    "ID_MENU_FAZER, DS_OPCAO, NS_COMERCIAL, NS_OPERACIONAL, NS_ADMINISTRATIVO, NS_FINANCEIRO, NS_COMPRAS, "
    "NM_FORM, NO_ORDEM, ATIVO, ATIVO_FINANCEIRO, ATIVO_CONTAS_CORRENTES, ATIVO_SERVICOS, ATIVO_COMERCIO, "
    "ATIVO_MONTAGEM, ATIVO_ESTOQUE, ATIVO_PRE_DATADO");

QString insertMenuSql() {
    QStringList values;
    for (const QString& c : MenuColumns.split(QStringLiteral(", ")))
        values << u':' + c;
    return QStringLiteral("insert into sis_menu_fazer (") + MenuColumns + QStringLiteral(") values (") +
           values.join(QStringLiteral(", ")) + u')';
}

QString modifyMenuSql() {
    QStringList sets;
    for (const QString& c : MenuColumns.split(QStringLiteral(", ")))
        sets << c + QStringLiteral(" = :") + c;
    // The key is matched through OLD_ID_MENU_FAZER, the value before the edit, so a row whose key
    // was changed in the cache is still found.
    return QStringLiteral("update sis_menu_fazer set ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" where ID_MENU_FAZER = :OLD_ID_MENU_FAZER");
}

const QString SearchByName =
    QStringLiteral(" SELECT  cad_pessoa.id_pessoa, cad_pessoa.nm_pesquisa  FROM cad_pessoa "
                   " WHERE Upper(nm_pesquisa) like :pesquisa ORDER BY nm_pesquisa ");
const QString SearchByCode =
    QStringLiteral(" SELECT cad_pessoa.id_pessoa,  cad_pessoa.nm_pesquisa  FROM cad_pessoa "
                   " WHERE Upper(cd_pessoa) like :pesquisa ORDER BY nm_pesquisa ");

} // namespace

MenuPrincipalData::MenuPrincipalData(Transaction& IBTransaction, Dataset& IBQ_Gen)
    : IBQ_UsuarioLogado(IBTransaction), IBQ_Mensagem(IBTransaction),
      IBQ_Fazer(IBTransaction, QStringLiteral(" SELECT DISTINCT id_menu_fazer, ds_opcao, nm_form  FROM "
                                              "sis_menu_fazer  WHERE ATIVO <> 'N'  ORDER BY no_ordem")),
      IBQ_AUTORIZACAO(IBTransaction, QStringLiteral("select * from sis_menu_fazer")),
      IBQ_TarefasPendetes(IBTransaction), IBQ_PesquisaCliente(IBTransaction, SearchByName),
      IBQAtualiza(IBTransaction, QStringLiteral(" SELECT nm_contato, no_fone  FROM cad_contato_pessoa  WHERE "
                                                "id_pessoa = :id_pessoa AND st_fone_principal = 'S'")),
      m_tr(IBTransaction), m_gen(IBQ_Gen), m_hoje(QDate::currentDate()) {
    IBQ_UsuarioLogado.setName(QStringLiteral("IBQ_UsuarioLogado"));
    IBQ_Mensagem.setName(QStringLiteral("IBQ_Mensagem"));
    IBQ_Fazer.setName(QStringLiteral("IBQ_Fazer"));

    IBQ_AUTORIZACAO.setName(QStringLiteral("IBQ_AUTORIZACAO"));
    // Changes to the menu rows stay in the cache until applyUpdates sends them through
    // IBU_AUTORIZACAO's statements.
    IBQ_AUTORIZACAO.setCachedUpdates(true);
    IBQ_AUTORIZACAO.setUpdateObject(&IBU_AUTORIZACAO);
    IBU_AUTORIZACAO.setInsertSql(insertMenuSql());
    IBU_AUTORIZACAO.setModifySql(modifyMenuSql());
    IBU_AUTORIZACAO.setDeleteSql(
        QStringLiteral("delete from sis_menu_fazer where ID_MENU_FAZER = :OLD_ID_MENU_FAZER"));

    IBQ_TarefasPendetes.setName(QStringLiteral("IBQ_TarefasPendetes"));
    IBQ_TarefasPendetes.defineField(QStringLiteral("DS_TAREFA")).setDisplayLabel(QStringLiteral("Tarefa"));
    IBQ_TarefasPendetes.defineField(QStringLiteral("NM_PESSOA"))
        .setDisplayLabel(QStringLiteral("Referente à Pessoa"));
    IBQ_TarefasPendetes.addCalculatedField(QStringLiteral("Situacao"), ColumnType::VarChar, 30)
        .setDisplayLabel(QStringLiteral("Situação"));
    // Reads m_hoje at each calculation, so the status follows the date PainelControle last set,
    // not the date the object was built.
    IBQ_TarefasPendetes.onCalcFields = [this](DatasetBase& ds) {
        ds.fieldByName(QStringLiteral("Situacao"))
            .setValue(Situacao(ds.fieldByName(QStringLiteral("DH_INICIO")).value(),
                               ds.fieldByName(QStringLiteral("DT_AVISO")).asDate(), m_hoje));
    };

    IBQ_PesquisaCliente.setName(QStringLiteral("IBQ_PesquisaCliente"));
    IBQ_PesquisaCliente.defineField(QStringLiteral("NM_PESQUISA"))
        .setDisplayLabel(QStringLiteral("Nome do Cliente"));
    IBQ_PesquisaCliente.defineField(QStringLiteral("ID_PESSOA")).setVisible(false);
    IBQ_PesquisaCliente.addCalculatedField(QStringLiteral("nm_contato"), ColumnType::VarChar, 40)
        .setDisplayLabel(QStringLiteral("Contato"));
    IBQ_PesquisaCliente.addCalculatedField(QStringLiteral("no_telefone"), ColumnType::VarChar, 20)
        .setDisplayLabel(QStringLiteral("Telefone"));
    IBQ_PesquisaCliente.onCalcFields = [this](DatasetBase& ds) {
        // The customer's main phone contact; empty when there is none.
        IBQAtualiza.close();
        IBQAtualiza.setParam(QStringLiteral("id_pessoa"),
                             ds.fieldByName(QStringLiteral("ID_PESSOA")).value());
        IBQAtualiza.open();
        const bool found = !IBQAtualiza.isEmpty();
        ds.fieldByName(QStringLiteral("nm_contato"))
            .setValue(found ? IBQAtualiza.fieldByName(QStringLiteral("NM_CONTATO")).value() : QVariant());
        ds.fieldByName(QStringLiteral("no_telefone"))
            .setValue(found ? IBQAtualiza.fieldByName(QStringLiteral("NO_FONE")).value() : QVariant());
        IBQAtualiza.close();
    };
    IBQ_PesquisaCliente.afterScroll = [this](DatasetBase& ds) {
        // An empty result gives -1, the same value PesquisaCliente sets when nothing is found.
        iIdGrid = ds.isEmpty() ? -1 : ds.fieldByName(QStringLiteral("ID_PESSOA")).asInteger();
    };
    IBQAtualiza.setName(QStringLiteral("IBQAtualiza"));
}

void MenuPrincipalData::RegraModulos() {
    // Every option is first switched on and committed, so only the module rule below decides which
    // ones end up off.
    m_gen.close();
    m_gen.setSql(QStringLiteral(" update sis_menu_fazer set ativo = 'S' "));
    m_gen.execSql();
    m_gen.setSql(QStringLiteral(" commit "));
    m_gen.execSql();

    QHash<QString, QString> parametro;
    m_gen.setSql(QStringLiteral(" select * from tab_parametro "));
    m_gen.open();
    // Only the first row of tab_parameter is read; module columns the table lacks are left out of
    // the map, and their lookups then return empty text, which never counts as "N".
    if (!m_gen.isEmpty())
        for (const QString& coluna : colunasModulos())
            if (Field* f = m_gen.findField(coluna))
                parametro.insert(coluna, f->asString());
    m_gen.close();

    IBQ_AUTORIZACAO.close();
    IBQ_AUTORIZACAO.open();
    IBQ_AUTORIZACAO.first();
    // Walks every option row and marks it inactive only in the cache; nothing reaches the database
    // until applyUpdates, and commitRetaining then keeps the transaction open for the window's
    // other datasets.
    while (!IBQ_AUTORIZACAO.eof()) {
        const auto valorParametro = [&](const QString& coluna) { return parametro.value(coluna); };
        const auto valorOpcao = [&](const QString& coluna) {
            const Field* f = IBQ_AUTORIZACAO.findField(coluna);
            // A module column missing from the option row gives empty text, so that module cannot
            // switch the option off.
            return f ? f->asString() : QString();
        };
        if (opcaoDesligada(valorParametro, valorOpcao)) {
            IBQ_AUTORIZACAO.edit();
            IBQ_AUTORIZACAO.fieldByName(QStringLiteral("ATIVO")).setValue(QStringLiteral("N"));
            IBQ_AUTORIZACAO.post();
        }
        IBQ_AUTORIZACAO.next();
    }
    IBQ_AUTORIZACAO.applyUpdates();
    m_tr.commitRetaining();
}

MenuPrincipalData::Painel MenuPrincipalData::PainelControle(int codusuario, const QDateTime& agora,
                                                            Dataset* IBQ_Parametros) {
    // Set before the task list is reopened, so the calculated status compares against the caller's
    // clock.
    m_hoje = agora.date();
    if (IBQ_Parametros) {
        IBQ_Parametros->close();
        IBQ_Parametros->open();
    }
    // The user id is an integer spliced as a number, so no quoting is involved.
    IBQ_UsuarioLogado.setSql(QStringLiteral(" SELECT * FROM sis_usuario  WHERE id_usuario = ") +
                             QString::number(codusuario));
    IBQ_UsuarioLogado.open();
    const auto flag = [&](const char* name) {
        return IBQ_UsuarioLogado.fieldByName(QLatin1String(name)).asString();
    };
    const Departamentos departamentos{flag("ST_COMERCIAL"), flag("ST_OPERACIONAL"), flag("ST_ADMINISTRATIVO"),
                                      flag("ST_FINANCEIRO"), flag("ST_COMPRA")};

    Painel painel;
    painel.lblUsuario = Saudacao(agora.time().hour()) +
                        IBQ_UsuarioLogado.fieldByName(QStringLiteral("NM_USUARIO")).asString();
    painel.lblDiaSemana = UnFuncoes::DataPorExtenso(agora.date());

    IBQ_Mensagem.setSql(QStringLiteral(" SELECT * FROM sis_comunicacao  WHERE id_destinatario = ") +
                        QString::number(codusuario) + QStringLiteral(" AND dt_receb is Null "));
    IBQ_Mensagem.open();
    IBQ_Mensagem.first();
    // Each fetched row of the unread query counts once; the resulting count also picks the
    // singular or plural line.
    while (!IBQ_Mensagem.eof()) {
        ++painel.naoLidas;
        IBQ_Mensagem.next();
    }
    painel.lblMensagem = textoMensagens(painel.naoLidas);

    IBQ_Fazer.close();
    // Reopened so the option list shows the current ATIVO values, since the statement leaves out
    // options with ATIVO 'N'.
    IBQ_Fazer.open();

    const QString filtro = filtroTarefas(departamentos);
    IBQ_TarefasPendetes.close();
    // With no department selected the filter is empty and would leave " AND () " in the statement,
    // so the task list stays closed.
    if (filtro.isEmpty())
        return painel;
    // Tasks warned up to tomorrow are listed, which is why Situacao can answer "Para Amanhã".
    IBQ_TarefasPendetes.setSql(sqlTarefasPendentes(m_hoje.addDays(1), filtro));
    IBQ_TarefasPendetes.open();
    return painel;
}

bool MenuPrincipalData::PesquisaCliente(const QString& cliente, const QString& codigo) {
    // The name wins when both are filled; the code is used only when the name is empty.
    const QString texto = !cliente.isEmpty() ? cliente : codigo;
    if (texto.isEmpty())
        return false;
    IBQ_PesquisaCliente.setSql(!cliente.isEmpty() ? SearchByName : SearchByCode);
    // Both sides are upper-cased and wrapped in "%", so the search is a case-insensitive
    // "contains": "ana" becomes "%ANA%".
    IBQ_PesquisaCliente.setParam(QStringLiteral("pesquisa"), u'%' + texto.toUpper() + u'%');
    IBQ_PesquisaCliente.open();
    if (IBQ_PesquisaCliente.isEmpty())
        iIdGrid = -1;
    return true;
}
