/*
 * Sets up this program's datasets over one shared transaction and attaches the rules its forms
 * rely on. The constructor gives each dataset its select statement. Editable datasets also get an
 * update object. Its insert, modify and delete statements are built from a column list, or, for
 * suppliers and representatives, written as server-side blocks that also keep the old list tables.
 * The constructor then adds labels, lookup and calculated fields, event handlers and the e-mail
 * check, in that order, and publishes the module in dmTrevant. Detail datasets are bound to the
 * customer list through dsPessoas, and the handlers that fill new detail rows read the selected
 * customer through clienteAtual. A failing validation shows a dialog and throws Abort, so the
 * first failing check ends the operation.
 */
#include "data/TdmTrevant.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "customers/CadastroPessoasRules.h"
#include "data/TdmLookUp.h"
#include "dataset/Abort.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"

#include <algorithm>

// Set at the very end of the constructor, after every field and handler exists. It is cleared by
// the destructor only while it still points at that instance.
TdmTrevant* dmTrevant = nullptr;

// The full list of requisitions by date. LocalizaRequisicao replaces the dataset's statement with
// a single-id select, and this constant holds the full-list text that it replaces.
const QString TdmTrevant::sqlRequisicoes =
    QStringLiteral("select * from mov_requisicao order by dt_requisicao");

namespace {

// Caption used by aviso, together with the warning icon.
const QString kAvisoSistema = QStringLiteral("Aviso do Sistema");
// Used by erroIstema, together with the error icon. aviso uses the caption above.
const QString kAvisoIstema = QStringLiteral("Aviso do istema"); // the system's own caption

// Shows the refusal and aborts the operation; the row stays as typed.
[[noreturn]] void recusa(const QString& text, Dialogs::Icon icon, const QString& caption) {
    // Ok is both the only button and the default one.
    Dialogs::instance().show(caption, text, icon, Dialogs::Button::Ok, Dialogs::Button::Ok);
    // Because this throws, a handler that calls it stops at that check. The checks after it are
    // not reached, so the user only ever sees the first failing message.
    throw Abort();
}

// Warning-level refusal, with the "Aviso do Sistema" caption. It never returns.
[[noreturn]] void aviso(const QString& text) {
    recusa(text, Dialogs::Icon::Warning, kAvisoSistema);
}

// Error-level refusal, with the error icon and its own caption. It never returns.
[[noreturn]] void erroIstema(const QString& text) {
    recusa(text, Dialogs::Icon::Error, kAvisoIstema);
}

// Shorthand for fieldByName with a Latin-1 column name. Where a column may be absent from a
// dataset, this file calls findField instead and tests the pointer.
Field& campo(DatasetBase& ds, const char* name) {
    return ds.fieldByName(QLatin1String(name));
}

// Only a null counts as empty here: a blank string is not null. Checks that must reject blanks,
// such as CD_SEDE, trim the text themselves.
bool vazio(DatasetBase& ds, const char* name) {
    return campo(ds, name).isNull();
}

// A flag counts as set when it is present and not "N".
bool marcado(DatasetBase& ds, const char* name) {
    const Field& f = campo(ds, name);
    return !f.isNull() && f.asString() != QLatin1String("N");
}

// Insert, modify and delete of every listed column; the first one is the key.
void todasAsColunas(UpdateSql& u, const QString& table, const QStringList& columns) {
    // columns.first() needs at least one column, so every list passed in must be non-empty.
    const QString& key = columns.first();
    QStringList values, sets;
    for (const QString& c : columns) {
        // Each parameter is named exactly after its column, for example ":NM_CIDADE" for
        // NM_CIDADE, so it refers to the row field of the same name.
        values << u':' + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    u.setInsertSql(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    // The key column is in the set list as well. The row is found by its OLD_ value and then given
    // the new key, so a changed key is written in the same statement.
    u.setModifySql(QStringLiteral("update %1 set %2 where %3 = :OLD_%3")
                       .arg(table, sets.join(QStringLiteral(", ")), key));
    u.setDeleteSql(QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(table, key));
}

// Splits on single spaces. SkipEmptyParts drops the empty pieces that appear where two spaces
// meet, for example "A  B" gives ["A", "B"], so trailing spaces in the concatenated literals are
// harmless.
QStringList colunas(const char* list) {
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

// The name given here is the one the datasets carry at run time. cached defaults to true, and only
// IBQ_Cad_Equip is set up here with false.
void editavel(Dataset& ds, UpdateSql& u, const char* name, bool cached = true) {
    ds.setName(QLatin1String(name));
    ds.setUpdateObject(&u);
    ds.setCachedUpdates(cached);
}

// A person kept by a role registry (suppliers, representatives): the statements also write the old
// list table under the person's key. A new person gets what CAD_PESSOA requires (a code made of the
// prefix and the key when none was typed, closing day 1) and is not a customer. Deleting it there
// only takes the role away when the person has another one, so a customer is never lost with it.
// The leading comment makes the block's inputs take named parameters like any other statement;
// inside the block the variables are quoted (:"P_ID") so that they are left to the server.
void registroDePapel(UpdateSql& u, const QString& flag, const QString& prefix, const QString& listTable,
                     const QString& listKey, const QString& listName, const QString& nameField) {
    // Collects the role flags other than the one being handled. For flag CT_FORNECEDOR the joined
    // text is "CT_CLIENTE = 'S' or CT_EMPRESA = 'S' or CT_REPRESENT = 'S'", which the delete block
    // tests.
    QStringList outrosPapeis;
    for (const char* papel : {"CT_CLIENTE", "CT_FORNECEDOR", "CT_EMPRESA", "CT_REPRESENT"})
        if (flag != QLatin1String(papel))
            outrosPapeis << QLatin1String(papel) + QStringLiteral(" = 'S'");
    // The same prefix starts all three statements, so each one is a single execute block with
    // declared inputs.
    const QString inicio = QStringLiteral("-- person and old list\nexecute block (");
    // For a supplier with key 57 and no code typed, the block stores CD_PESSOA 'F57', the typed
    // name in both NM_PESQUISA and NM_PESSOA, TP_PESSOA 'J', today's date, closing day 1,
    // CT_CLIENTE 'N' and CT_FORNECEDOR 'S'. The list table row is written with "update or insert
    // ... matching" on the key, so an existing row with that id is overwritten rather than
    // duplicated.
    u.setInsertSql(inicio +
                   QStringLiteral("P_ID integer = :ID_PESSOA, P_CD varchar(15) = :CD_PESSOA, "
                                  "P_NM varchar(40) = :%1) as begin "
                                  "insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESQUISA, NM_PESSOA, "
                                  "TP_PESSOA, DT_CADASTRO, NO_DIA_FECHA, CT_CLIENTE, %2) values (:\"P_ID\", "
                                  "coalesce(:\"P_CD\", '%3' || :\"P_ID\"), :\"P_NM\", :\"P_NM\", 'J', "
                                  "current_date, 1, 'N', 'S'); "
                                  "update or insert into %4 (%5, %6) values (:\"P_ID\", :\"P_NM\") "
                                  "matching (%5); end")
                       .arg(nameField, flag, prefix, listTable, listKey, listName));
    // The person is found by P_OLD and may take a new ID. A null code keeps the stored one through
    // coalesce. Only NM_PESQUISA takes the new name, and NM_PESSOA is not touched. The list row is
    // matched on the new key P_ID.
    u.setModifySql(inicio + QStringLiteral("P_ID integer = :ID_PESSOA, P_OLD integer = :OLD_ID_PESSOA, "
                                           "P_CD varchar(15) = :CD_PESSOA, P_NM varchar(40) = :%1) as begin "
                                           "update CAD_PESSOA set ID_PESSOA = :\"P_ID\", CD_PESSOA = "
                                           "coalesce(:\"P_CD\", CD_PESSOA), NM_PESQUISA = :\"P_NM\" "
                                           "where ID_PESSOA = :\"P_OLD\"; "
                                           "update or insert into %2 (%3, %4) values (:\"P_ID\", :\"P_NM\") "
                                           "matching (%3); end")
                                .arg(nameField, listTable, listKey, listName));
    // The list row goes first. Then, for example, a supplier that is also a customer (CT_CLIENTE =
    // 'S') keeps its CAD_PESSOA row with CT_FORNECEDOR set to 'N'. A supplier with no other role
    // flag set is deleted from CAD_PESSOA.
    u.setDeleteSql(inicio +
                   QStringLiteral("P_OLD integer = :OLD_ID_PESSOA) as begin "
                                  "delete from %1 where %2 = :\"P_OLD\"; "
                                  "if (exists(select 1 from CAD_PESSOA where ID_PESSOA = :\"P_OLD\" and "
                                  "(%3))) then update CAD_PESSOA set %4 = 'N' where ID_PESSOA = "
                                  ":\"P_OLD\"; else delete from CAD_PESSOA where ID_PESSOA = :\"P_OLD\"; "
                                  "end")
                       .arg(listTable, listKey, outrosPapeis.join(QStringLiteral(" or ")), flag));
}

// A contact's e-mail goes as it stands into the statements' mail requests, one field per line: blanks
// and line breaks around it are dropped, and one inside it is refused (it would add a line, a
// recipient, of its own). Runs before whatever else the dataset checks at the post.
void emailEmUmaLinha(Dataset& ds) {
    // The dataset's current beforePost is captured by value when this runs, and is called after
    // the e-mail check. For that reason this must be installed after installRules: a handler
    // assigned later would replace the check instead of being wrapped by it.
    ds.beforePost = [anterior = ds.beforePost](DatasetBase& d) {
        // findField lets a dataset without the column pass straight to the wrapped handler. A null
        // e-mail is left alone.
        if (Field* f = d.findField(QStringLiteral("NM_E_MAIL")); f && !f->isNull()) {
            const QString antes = f->asString();
            QString email = antes;
            // Other_Control covers characters such as carriage return, line feed and tab. The two
            // separator categories are the Unicode line and paragraph separators, which isSpace
            // alone would only catch at the ends.
            const auto controle = [](QChar c) {
                const QChar::Category k = c.category();
                return k == QChar::Other_Control || k == QChar::Separator_Line ||
                       k == QChar::Separator_Paragraph;
            };
            while (!email.isEmpty() && (email.front().isSpace() || controle(email.front())))
                email.remove(0, 1);
            while (!email.isEmpty() && (email.back().isSpace() || controle(email.back())))
                email.chop(1);
            // Only control and separator characters left inside are refused. For example, "a@b\nc"
            // is refused, while an ordinary space inside, as in "a b@c", passes this check.
            if (std::any_of(email.cbegin(), email.cend(), controle))
                aviso(QString::fromUtf8(
                    "O E-Mail não pode conter quebras de linha nem caracteres de controle."));
            // The trimmed text replaces the field's value before the post continues, so it is the
            // trimmed value that the insert or modify statement writes.
            if (email != antes)
                f->setAsString(email);
        }
        // Runs after the e-mail check. When aviso throws, the wrapped handler (on
        // IBQ_FonesContatos, the one-main-contact check) does not run.
        if (anterior)
            anterior(d);
    };
}

} // namespace

// Every dataset gets the same transaction. Those whose statements use :id_pessoa are tied to the
// customer list further down. IBQ_Gen, IBQ_Aux and IBQ_VerificaStatus start without a statement,
// and executaAux and the contacts check set theirs at run time.
TdmTrevant::TdmTrevant(Transaction& t)
    : m_transaction(t), IBQ_Parametros(t, QStringLiteral("select * from TAB_PARAMETRO")),
      IBQ_Pessoas(t, QStringLiteral("select * from CAD_PESSOA where ct_cliente ='S' order by nm_pesquisa")),
      dsPessoas(&IBQ_Pessoas), IBQ_Usuarios(t, QStringLiteral("select * from sis_usuario")),
      IBQ_TipoContrato(t, QStringLiteral("select * from tab_tp_contrato order by ds_tp_contrato")),
      IBQ_SituacaoCliente(t, QStringLiteral("select * from tab_st_cliente")),
      IBQ_TipoContato(t, QStringLiteral("select * from tab_tp_contato order by ds_tp_contato")),
      IBQ_NossaEmpresa(t, QStringLiteral("select * from tab_nossa_empresa")),
      IBQ_Cidades(t, QStringLiteral("select * from tab_cidade order by nm_cidade")),
      IBQ_Servicos(t,
                   QStringLiteral("select id_servico, cd_servico, nm_servico, nm_unidade, qt_decimais from "
                                  "tab_servico order by nm_servico")),
      IBQ_Fornecedor(t,
                     QStringLiteral("select id_pessoa, cd_pessoa, nm_pesquisa, nm_pesquisa as nm_fornecedor "
                                    "from cad_pessoa where ct_fornecedor ='S' order by nm_pesquisa")),
      IBQ_CadastroRepresentante(t, QStringLiteral("select id_pessoa, cd_pessoa, nm_pesquisa, nm_pesquisa as "
                                                  "nm_representante from cad_pessoa where ct_represent ='S' "
                                                  "order by nm_pesquisa")),
      IBQ_EnderecosPessoas(t, QStringLiteral("select * from CAD_END_PESSOA where id_pessoa = :id_pessoa")),
      IBQ_FonesContatos(t, QStringLiteral("select * from CAD_CONTATO_PESSOA where id_pessoa = :id_pessoa")),
      IBQ_FonesGrid(t,
                    QStringLiteral(
                        "select * from CAD_CONTATO_PESSOA where id_pessoa = :id_pessoa order by nm_contato")),
      IBQ_CadastroSetoresPessoa(
          t, QStringLiteral("select * from cad_setor_pessoa where id_pessoa = :id_pessoa")),
      IBQ_Tabela_Precos(t,
                        QStringLiteral("select * from cad_servico_cli where id_cliente = :id_pessoa order by "
                                       "nm_servico")),
      IBQ_ContatoRepresentante(
          t,
          QStringLiteral("select mc.*, repre.nm_pessoa as nome_representante, repre.id_pessoa as "
                         "id_representante from mov_contato mc left join cad_pessoa repre on repre.id_pessoa "
                         "= mc.id_pessoa and repre.ct_represent='S' where mc.id_pessoa = :id_pessoa")),
      IBQ_EnderecosGrid(t, QStringLiteral("select * from CAD_END_PESSOA where id_pessoa = :id_pessoa")),
      IBQ_RepresentanteGrid(
          t,
          QStringLiteral("select mc.id_tp_contato, mc.id_pessoa, mc.dt_contato, mc.tp_periodo, mc.ds_motivo, "
                         "tc.ds_tp_contato, mc.dt_avisar, mc.id_contato from MOV_CONTATO mc inner join "
                         "tab_tp_contato tc on (tc.id_tp_contato = mc.id_tp_contato) where mc.id_pessoa = "
                         ":id_pessoa")),
      IBQ_Equipamento(t, QStringLiteral("select * from cad_pessoa_equip_inst")),
      IBQ_EquipamentoProp(t, QStringLiteral("select * from cad_pessoa_equip_prop")),
      IBQ_Cad_Equip(
          // The machine's last collection attempt, its result and its last stored one; the inner
          // statements are in upper case so that the toolbar's search for "from", "where" and
          // "order by" finds the outer ones.
          t,
          QStringLiteral("select e.*, ctt.ds_tp_contrato, fix.nm_mod_contrato, "
                         "(SELECT FIRST 1 c.DT_HORA_COLETA FROM MOV_COLETA c WHERE c.ID_EQUIP = e.ID_EQUIP "
                         "ORDER BY c.ID_EQUIP DESC, c.DT_HORA_COLETA DESC) AS DT_ULTIMA_COLETA, "
                         "(SELECT FIRST 1 c.TP_RESULTADO FROM MOV_COLETA c WHERE c.ID_EQUIP = e.ID_EQUIP "
                         "ORDER BY c.ID_EQUIP DESC, c.DT_HORA_COLETA DESC) AS TP_ULTIMA_COLETA, "
                         "(SELECT FIRST 1 c.DT_HORA_COLETA FROM MOV_COLETA c WHERE c.ID_EQUIP = e.ID_EQUIP "
                         "AND c.TP_RESULTADO = 'L' ORDER BY c.ID_EQUIP DESC, c.DT_HORA_COLETA DESC) AS "
                         "DT_ULTIMA_LIDA from cad_equip e left "
                         "join tab_tp_contrato ctt on ctt.id_tp_contrato = e.id_tp_contrato left join "
                         "FIX_MOD_CONTRATO fix on fix.id_mod_contrato= e.id_mod_contrato order by "
                         "cd_equip")),
      IBQ_Mov_Equip_Leitura(t,
                            QStringLiteral("select * from mov_equip_leitura order by id_equip, dt_leitura")),
      IBQ_Mov_Requisicao(t, sqlRequisicoes),
      IBQ_Mov_Requisicao_Serv(t, QStringLiteral("select * from mov_requisicao_serv where id_requisicao = "
                                                ":id_requisicao order by id_requisicao, id_servico_cli")),
      IBQ_Mov_Resumo_Req(t, QStringLiteral("select * from mov_resumo_req")),
      IBQ_Mov_Resumo_Fat(t, QStringLiteral("select * from mov_resumo_fat")),
      IBQ_AgendaTarefas(t, QStringLiteral("select * from tab_tarefa")),
      IBQ_RegistroOcorrencias(t, QStringLiteral("select * from mov_ocorrencia")),
      IBQ_CorreioInterno(t, QStringLiteral("select  *  from sis_comunicacao")),
      IBQ_Cad_Setor(t, QStringLiteral("select * from cad_setor_pessoa")),
      IBQ_Cad_End_Pessoa(t, QStringLiteral("select * from CAD_END_PESSOA")),
      IBQ_Cad_Servico_Cli(t, QStringLiteral("select * from cad_servico_cli")),
      IBQ_Equipamentos(t, QStringLiteral("select * from cad_equip order by cd_equip")),
      IBQ_Representante(t, QStringLiteral("select * from cad_pessoa")),
      IBQ_ModContrato(t, QStringLiteral("select * from FIX_MOD_CONTRATO")),
      IBQ_SIS_GR_USUARIO(t, QStringLiteral("SELECT * FROM SIS_GR_USUARIO")),
      IBQ_COMUNICACAO(t, QStringLiteral("select * from sis_comunicacao where id_comunicacao = :idComunicacao "
                                        "order by dt_comunicacao, ho_comunicacao")),
      IBQ_Consulta(t, QStringLiteral("select * from TAB_CEP")),
      IBQEnderecos(t, QStringLiteral("select * from CAD_END_PESSOA")),
      IBQ_CidadesAux(t, QStringLiteral("select * from tab_cidade order by nm_cidade")),
      IBQ_AtualizaContadores(
          t, QStringLiteral(
                 "SELECT mel.no_conta_digital as QtDigitalAnterior, mel.no_conta_analogico as "
                 "QtAnalogicoAnterior, mel.dt_leitura as DtLeituraAnterior FROM mov_equip_leitura mel "
                 "WHERE mel.ID_EQUIP = :ID_EQUIP AND mel.ID_EQUIP_LEITURA <> :ID_EQUIP_LEITURA AND "
                 "mel.dt_leitura < :dt_leitura ORDER BY mel.dt_leitura desc")),
      IBQ_ServicosCliente(
          t, QStringLiteral(
                 "SELECT cad.id_servico_cli, cad.cd_servico, cad.nm_servico, mrs.qt_servico FROM "
                 "cad_servico_cli cad LEFT JOIN tab_servico tab ON cad.id_servico = tab.id_servico LEFT "
                 "JOIN mov_requisicao_serv mrs ON cad.id_servico_cli = mrs.id_servico_cli AND "
                 "mrs.id_requisicao = :id_requisicao WHERE cad.id_cliente = :id_pessoa")),
      IBQ_Fec_Resumo_Req(
          t, QStringLiteral(
                 "SELECT req.id_requisicao,req.id_pessoa, req.id_end_pessoa, req.id_setor_pessoa, "
                 "req.dt_requisicao, pess.no_dia_fecha, mrs.id_servico_cli, serv.id_servico, "
                 "mrs.qt_servico FROM MOV_REQUISICAO_SERV mrs LEFT JOIN MOV_REQUISICAO req ON "
                 "mrs.id_requisicao = req.id_requisicao LEFT JOIN CAD_SERVICO_CLI serv ON "
                 "mrs.id_servico_cli = serv.id_servico_cli LEFT JOIN CAD_PESSOA pess ON req.id_pessoa "
                 "= pess.id_pessoa WHERE req.dt_requisicao <= :dtFinal AND req.id_resumo_req is null")),
      IBQ_Fec_Resumo_Fat(
          t, QStringLiteral(
                 "SELECT mrr.id_resumo_req, mrr.id_pessoa, pess.no_dia_fecha, mrr.id_end_pessoa, "
                 "mrr.id_setor_pessoa, mrr.no_ano_fec, mrr.no_mes_fec, mrr.id_servico_cli, "
                 "mrr.id_servico, csc.pc_normal, csc.pc_excedente, csc.qt_franquia, csc.id_end_pessoa "
                 "as sede_compl, csc.id_setor_pessoa as setor_compl, sum(mrr.qt_servico) as qt_servico "
                 "FROM MOV_RESUMO_REQ mrr LEFT JOIN CAD_PESSOA pess ON mrr.id_pessoa = pess.id_pessoa "
                 "LEFT JOIN CAD_SERVICO_CLI csc ON mrr.id_servico_cli = csc.id_servico_cli")),
      IBQ_Gen(t), IBQ_Aux(t), IBQ_VerificaStatus(t) {
    // The parameter row.
    editavel(IBQ_Parametros, IBU_Parametros, "IBQ_Parametros");
    IBU_Parametros.setInsertSql(
        QStringLiteral("insert into TAB_PARAMETRO (ID_PARAMETRO, NM_SISTEMA, LOGO_EMPRESA, ST_USAR_ENTER, "
                       "ST_CONFIRMA_SAIR) values (:ID_PARAMETRO, :NM_SISTEMA, :LOGO_EMPRESA, :ST_USAR_ENTER, "
                       ":ST_CONFIRMA_SAIR)"));
    // The row is found by OLD_ID_PARAMETRO, so the key column can be changed in the same update.
    IBU_Parametros.setModifySql(
        QStringLiteral("update TAB_PARAMETRO set ID_PARAMETRO = :ID_PARAMETRO, NM_SISTEMA = :NM_SISTEMA, "
                       "LOGO_EMPRESA = :LOGO_EMPRESA, ST_USAR_ENTER = :ST_USAR_ENTER, "
                       "ST_CONFIRMA_SAIR = :ST_CONFIRMA_SAIR, NO_FATURA = :NO_FATURA "
                       "where ID_PARAMETRO = :OLD_ID_PARAMETRO"));
    // Removes the parameter row by its original key.
    IBU_Parametros.setDeleteSql(
        QStringLiteral("delete from TAB_PARAMETRO where ID_PARAMETRO = :OLD_ID_PARAMETRO"));

    // Customers: a customer saved here is listed as one (CT_CLIENTE), whatever the column's default.
    editavel(IBQ_Pessoas, IBU_Pessoas, "IBQ_Pessoas");
    // The role flags CT_CLIENTE, CT_FORNECEDOR, CT_EMPRESA and CT_REPRESENT are not in this list.
    // The modify statement therefore never changes them, and editing a customer leaves any other
    // role it has intact.
    const QStringList pessoa = colunas(
        "ID_PESSOA NM_PESQUISA CD_PESSOA NM_PESSOA TP_PESSOA NO_CNPJ_CPF NO_IE_RG DT_CADASTRO CD_CUSTO "
        "SG_CUSTO NO_DIA_FECHA TX_OBS_PESSOA QT_PRETO_BRANCO QT_COLOR ID_REPRESENTANTE ID_ST_CLIENTE "
        "DT_SITUACAO DS_VENCTO_FATURA VL_LOCACAO_SOFT ST_OUTSOURCING ID_FORNECEDOR ID_TP_CONTRATO "
        "DT_ENCERRAMENTO_FATURA ST_OUTSOURCING_PROP TP_CONTRATO ST_CONTRATO DT_INI_CONTRATO "
        "DT_FIM_CONTRATO");
    {
        // Built the way todasAsColunas builds its lists, but the insert adds the constant
        // CT_CLIENTE and the update adds VL_AVALIACAO_1, which the insert leaves to the table.
        QStringList values, sets;
        for (const QString& c : pessoa) {
            values << u':' + c;
            sets << c + QStringLiteral(" = :") + c;
        }
        sets << QStringLiteral("VL_AVALIACAO_1 = :VL_AVALIACAO_1");
        IBU_Pessoas.setInsertSql(
            QStringLiteral("insert into CAD_PESSOA (%1, CT_CLIENTE) values (%2, 'S')")
                .arg(pessoa.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        // ID_PESSOA is in the set list, so a changed key is written while the row is found by
        // OLD_ID_PESSOA.
        IBU_Pessoas.setModifySql(QStringLiteral("update CAD_PESSOA set %1 where ID_PESSOA = :OLD_ID_PESSOA")
                                     .arg(sets.join(QStringLiteral(", "))));
        IBU_Pessoas.setDeleteSql(QStringLiteral("delete from CAD_PESSOA where ID_PESSOA = :OLD_ID_PESSOA"));
    }
    // dsPessoas is the link the customer detail datasets are bound to below.
    dsPessoas.setObjectName(QStringLiteral("dsPessoas"));

    // The users; the password is the login's business (it is kept as a hash), never written here.
    editavel(IBQ_Usuarios, IBU_Usuarios, "IBQ_Usuarios");
    todasAsColunas(IBU_Usuarios, QStringLiteral("SIS_USUARIO"),
                   colunas("ID_USUARIO NM_USUARIO ID_GR_USUARIO NM_ACESSO ST_OPERACIONAL ST_COMERCIAL "
                           "ST_ADMINISTRATIVO ST_FINANCEIRO ST_COMPRA ST_FATURAMENTO"));

    // Each code table gets the three generated statements, keyed on its ID column, the first one
    // in its list.
    editavel(IBQ_TipoContrato, IBU_TipoContrato, "IBQ_TipoContrato");
    todasAsColunas(IBU_TipoContrato, QStringLiteral("TAB_TP_CONTRATO"),
                   colunas("ID_TP_CONTRATO DS_TP_CONTRATO"));
    editavel(IBQ_SituacaoCliente, IBU_SituacaoCliente, "IBQ_SituacaoCliente");
    todasAsColunas(IBU_SituacaoCliente, QStringLiteral("TAB_ST_CLIENTE"),
                   colunas("ID_ST_CLIENTE DS_ST_CLIENTE"));
    editavel(IBQ_TipoContato, IBU_TipoContato, "IBQ_TipoContato");
    todasAsColunas(IBU_TipoContato, QStringLiteral("TAB_TP_CONTATO"), colunas("ID_TP_CONTATO DS_TP_CONTATO"));
    editavel(IBQ_NossaEmpresa, IBU_NossaEmpresa, "IBQ_NossaEmpresa");
    todasAsColunas(IBU_NossaEmpresa, QStringLiteral("TAB_NOSSA_EMPRESA"),
                   colunas("ID_NOSSA_EMPRESA NM_EMPRESA"));
    editavel(IBQ_Cidades, IBU_Cidades, "IBQ_Cidades");
    todasAsColunas(IBU_Cidades, QStringLiteral("TAB_CIDADE"), colunas("ID_CIDADE NM_CIDADE SG_ESTADO"));
    editavel(IBQ_Servicos, IBU_Servicos, "IBQ_Servicos");
    todasAsColunas(IBU_Servicos, QStringLiteral("TAB_SERVICO"),
                   colunas("ID_SERVICO CD_SERVICO NM_SERVICO NM_UNIDADE QT_DECIMAIS"));

    // Supplier rows carry the name as the alias NM_FORNECEDOR, which is the field that the block's
    // :NM_FORNECEDOR parameter reads. New codes use the prefix F, and the old list goes to
    // TAB_FORNECEDOR.
    editavel(IBQ_Fornecedor, IBU_Fornecedor, "IBQ_Fornecedor");
    registroDePapel(IBU_Fornecedor, QStringLiteral("CT_FORNECEDOR"), QStringLiteral("F"),
                    QStringLiteral("TAB_FORNECEDOR"), QStringLiteral("ID_FORNECEDOR"),
                    QStringLiteral("NM_FORNECEDOR"), QStringLiteral("NM_FORNECEDOR"));
    // Same scheme as for suppliers, with the prefix R, the flag CT_REPRESENT and the list table
    // CAD_REPRESENTANTE.
    editavel(IBQ_CadastroRepresentante, IBU_CadastroRepresentante, "IBQ_CadastroRepresentante");
    registroDePapel(IBU_CadastroRepresentante, QStringLiteral("CT_REPRESENT"), QStringLiteral("R"),
                    QStringLiteral("CAD_REPRESENTANTE"), QStringLiteral("ID_REPRESENTANTE"),
                    QStringLiteral("NM_REPRESENTANTE"), QStringLiteral("NM_REPRESENTANTE"));

    // The customer's details.
    editavel(IBQ_EnderecosPessoas, IBU_EnderecosPessoas, "IBQ_EnderecosPessoas");
    // Addresses are keyed by ID_END_PESSOA. ID_PESSOA is written too, so the row stays tied to the
    // customer that afterInsert put in it.
    todasAsColunas(IBU_EnderecosPessoas, QStringLiteral("CAD_END_PESSOA"),
                   colunas("ID_END_PESSOA ID_PESSOA ID_CIDADE NO_CEP NM_LOGRADOURO DS_NUMERO DS_COMPLEMENTO "
                           "NM_BAIRRO ST_FATURA ST_COBRANCA ST_INSTALA CD_CUSTO SG_CUSTO CD_SEDE"));
    // One column list serves the two contact datasets, which both read and write
    // CAD_CONTATO_PESSOA.
    const QStringList contato =
        colunas("ID_CONTATO_PESSOA ID_PESSOA NM_CONTATO NO_FONE NM_E_MAIL DT_NASCIMENTO "
                "ST_FONE_PRINCIPAL ST_FAX_PRINCIPAL ST_EMAIL_PRINCIPAL ST_CONTATO_COBRANCA");
    editavel(IBQ_FonesContatos, IBU_FonesContatos, "IBQ_FonesContatos");
    todasAsColunas(IBU_FonesContatos, QStringLiteral("CAD_CONTATO_PESSOA"), contato);
    // IBQ_FonesGrid writes the same table, but installRules gives it no handlers: only the e-mail
    // check is added to it.
    editavel(IBQ_FonesGrid, IBU_FonesGrid, "IBQ_FonesGrid");
    todasAsColunas(IBU_FonesGrid, QStringLiteral("CAD_CONTATO_PESSOA"), contato);
    editavel(IBQ_CadastroSetoresPessoa, IBU_CadastroSetoresPessoa, "IBQ_CadastroSetoresPessoa");
    todasAsColunas(IBU_CadastroSetoresPessoa, QStringLiteral("CAD_SETOR_PESSOA"),
                   colunas("ID_SETOR_PESSOA ID_PESSOA CD_SETOR NM_SETOR CD_CUSTO SG_CUSTO"));
    editavel(IBQ_Tabela_Precos, IBU_Tabela_Precos, "IBQ_Tabela_Precos");
    todasAsColunas(IBU_Tabela_Precos, QStringLiteral("CAD_SERVICO_CLI"),
                   colunas("ID_SERVICO_CLI ID_CLIENTE ID_SERVICO CD_SERVICO NM_SERVICO PC_NORMAL QT_FRANQUIA "
                           "PC_EXCEDENTE ID_END_PESSOA ID_SETOR_PESSOA"));
    // The joined nome_representante and id_representante columns are shown but are not in this
    // list, so they are never written.
    editavel(IBQ_ContatoRepresentante, IBU_ContatoRepresentante, "IBQ_ContatoRepresentante");
    todasAsColunas(
        IBU_ContatoRepresentante, QStringLiteral("MOV_CONTATO"),
        colunas("ID_CONTATO ID_PESSOA DT_CONTATO TP_PERIODO DS_MOTIVO ID_TP_CONTATO TX_OBS DT_AVISAR "
                "ID_TAREFA"));
    // These two grids get a name but no update object, unlike the other detail datasets.
    IBQ_EnderecosGrid.setName(QStringLiteral("IBQ_EnderecosGrid"));
    IBQ_RepresentanteGrid.setName(QStringLiteral("IBQ_RepresentanteGrid"));
    // Each of these eight statements has an :id_pessoa parameter, matching the ID_PESSOA column of
    // the customer row that dsPessoas points at.
    for (Dataset* detalhe :
         {&IBQ_EnderecosPessoas, &IBQ_FonesContatos, &IBQ_FonesGrid, &IBQ_EnderecosGrid,
          &IBQ_CadastroSetoresPessoa, &IBQ_RepresentanteGrid, &IBQ_ContatoRepresentante, &IBQ_Tabela_Precos})
        detalhe->setDataSource(&dsPessoas);

    // Installed and owned equipment lists, one row per brand and model, tied to a person.
    editavel(IBQ_Equipamento, IBU_Equipamento, "IBQ_Equipamento");
    todasAsColunas(IBU_Equipamento, QStringLiteral("CAD_PESSOA_EQUIP_INST"),
                   colunas("ID_PESSOA_EQUIP_INST ID_PESSOA NM_MARCA DS_MODELO"));
    editavel(IBQ_EquipamentoProp, IBU_EquipamentoProp, "IBQ_EquipamentoProp");
    todasAsColunas(IBU_EquipamentoProp, QStringLiteral("CAD_PESSOA_EQUIP_PROP"),
                   colunas("ID_PESSOA_EQUIP_PROP ID_PESSOA NM_MARCA DS_MODELO"));
    // The only dataset set up with cached updates off. Its joined and subselect columns, such as
    // ds_tp_contrato and DT_ULTIMA_COLETA, are not in the column list and are never written.
    editavel(IBQ_Cad_Equip, IBU_Cad_Equip, "IBQ_Cad_Equip", false);
    todasAsColunas(IBU_Cad_Equip, QStringLiteral("CAD_EQUIP"),
                   colunas("ID_EQUIP CD_EQUIP NM_MARCA NM_MODELO NO_SERIE ID_CLIENTE ID_END_PESSOA "
                           "ID_SETOR_PESSOA ID_SERVICO_CLI ID_MOD_CONTRATO ID_TP_CONTRATO ID_NOSSA_EMPRESA "
                           "QT_PRODUCAO_MES VL_DENTRO_CM VL_ACIMA_CM VL_FIXO_MES DT_ATIVACAO DT_DESATIVACAO "
                           "DS_ENDERECO_REDE NM_PERFIL_COLETA"));

    // TP_ORIGEM, which onCalcFields reads, is not in this list, so these statements never write
    // it.
    editavel(IBQ_Mov_Equip_Leitura, IBU_Mov_Equip_Leitura, "IBQ_Mov_Equip_Leitura");
    todasAsColunas(
        IBU_Mov_Equip_Leitura, QStringLiteral("MOV_EQUIP_LEITURA"),
        colunas("ID_EQUIP_LEITURA ID_EQUIP DT_LEITURA ID_CLIENTE ID_END_PESSOA ID_SETOR_PESSOA "
                "NO_ANTER_DIGITAL NO_CONTA_DIGITAL QT_DIGITAL NO_ANTER_ANALOGICO NO_CONTA_ANALOGICO "
                "QT_ANALOGICO DT_LEITURA_ANTERIOR QT_CONSIDERADA ID_REQUISICAO ID_SERVICO_CLI "
                "NO_MES_FEC NO_ANO_FEC VL_DENTRO_CM VL_ACIMA_CM PC_DENTRO_CM PC_ACIMA_CM "
                "VL_FIXO_MES"));
    // ID_RESUMO_REQ is written like any other column. It is what the closed-requisition checks in
    // installRules test.
    editavel(IBQ_Mov_Requisicao, IBU_Mov_Requisicao, "IBQ_Mov_Requisicao");
    todasAsColunas(IBU_Mov_Requisicao, QStringLiteral("MOV_REQUISICAO"),
                   colunas("ID_REQUISICAO ID_END_PESSOA ID_SETOR_PESSOA NM_SOLICITANTE DT_REQUISICAO "
                           "NO_REQUISICAO ID_RESUMO_REQ CD_CONTROLE ID_PESSOA"));
    editavel(IBQ_Mov_Requisicao_Serv, IBU_Mov_Requisicao_Serv, "IBQ_Mov_Requisicao_Serv");
    todasAsColunas(IBU_Mov_Requisicao_Serv, QStringLiteral("MOV_REQUISICAO_SERV"),
                   colunas("ID_REQUISICAO_SERV ID_REQUISICAO ID_SERVICO_CLI QT_SERVICO"));
    // Deleting a row here goes through the beforeDelete handler in installRules, which reopens its
    // requisitions first.
    editavel(IBQ_Mov_Resumo_Req, IBU_Mov_Resumo_Req, "IBQ_Mov_Resumo_Req");
    todasAsColunas(
        IBU_Mov_Resumo_Req, QStringLiteral("MOV_RESUMO_REQ"),
        colunas("ID_RESUMO_REQ ID_PESSOA ID_END_PESSOA ID_SETOR_PESSOA DT_REQUISICAO NO_SEMANA_REQ "
                "NO_ANO_FEC NO_MES_FEC ID_SERVICO_CLI ID_SERVICO QT_SERVICO NO_FATURA"));
    editavel(IBQ_Mov_Resumo_Fat, IBU_Mov_Resumo_Fat, "IBQ_Mov_Resumo_Fat");
    todasAsColunas(
        IBU_Mov_Resumo_Fat, QStringLiteral("MOV_RESUMO_FAT"),
        colunas("ID_RESUMO_FAT ID_PESSOA ID_END_PESSOA ID_SETOR_PESSOA DT_INICIAL DT_FINAL NO_ANO_FEC "
                "NO_MES_FEC ID_SERVICO_CLI ID_SERVICO ID_TP_COB QT_SERVICO NO_FATURA VL_PRECO_UN"));
    editavel(IBQ_AgendaTarefas, IBU_AgendaTarefas, "IBQ_AgendaTarefas");
    todasAsColunas(
        IBU_AgendaTarefas, QStringLiteral("TAB_TAREFA"),
        colunas("ID_TAREFA DS_TAREFA TX_DETALHE ID_PESSOA ID_USUARIO_CRIACAO ID_USUARIO_AVISO "
                "ID_USUARIO_INICIO ID_USUARIO_CONCLUSAO ST_COMERCIAL ST_OPERACIONAL ST_ADMINISTRATIVO "
                "ST_FINANCEIRO ST_COMPRAS DH_CRIACAO DT_AVISO DH_INICIO DH_CONCLUSAO"));
    editavel(IBQ_RegistroOcorrencias, IBU_RegistroOcorrencias, "IBQ_RegistroOcorrencias");
    todasAsColunas(IBU_RegistroOcorrencias, QStringLiteral("MOV_OCORRENCIA"),
                   colunas("ID_OCORRENCIA ID_PESSOA ID_USUARIO CT_RECLAMACAO CT_SUGESTAO CT_SOLITACAO "
                           "CT_INFORMATIVO CT_CONTATO CT_VISITA CT_ALERTA DT_REGISTRO TX_OCORRENCIA"));
    // DT_COMUNICACAO, HO_COMUNICACAO and ID_REMETENTE are filled by the afterInsert handler when
    // the mail form is open.
    editavel(IBQ_CorreioInterno, IBU_CorreioInterno, "IBQ_CorreioInterno");
    todasAsColunas(IBU_CorreioInterno, QStringLiteral("SIS_COMUNICACAO"),
                   colunas("ID_COMUNICACAO DT_COMUNICACAO HO_COMUNICACAO ID_REMETENTE ID_DESTINATARIO "
                           "DS_ASSUNTO DS_COMUNICACAO DT_RECEB HO_RECEB"));

    // These datasets are only named: they get no update object here.
    const std::pair<Dataset*, const char*> nomes[] = {
        {&IBQ_Cad_Setor, "IBQ_Cad_Setor"},
        {&IBQ_Cad_End_Pessoa, "IBQ_Cad_End_Pessoa"},
        {&IBQ_Cad_Servico_Cli, "IBQ_Cad_Servico_Cli"},
        {&IBQ_Equipamentos, "IBQ_Equipamentos"},
        {&IBQ_Representante, "IBQ_Representante"},
        {&IBQ_ModContrato, "IBQ_ModContrato"},
        {&IBQ_SIS_GR_USUARIO, "IBQ_SIS_GR_USUARIO"},
        {&IBQ_COMUNICACAO, "IBQ_COMUNICACAO"},
        {&IBQ_Consulta, "IBQ_Consulta"},
        {&IBQEnderecos, "IBQEnderecos"},
        {&IBQ_CidadesAux, "IBQ_CidadesAux"},
        {&IBQ_AtualizaContadores, "IBQ_AtualizaContadores"},
        {&IBQ_ServicosCliente, "IBQ_ServicosCliente"},
        {&IBQ_Fec_Resumo_Req, "IBQ_Fec_Resumo_Req"},
        {&IBQ_Fec_Resumo_Fat, "IBQ_Fec_Resumo_Fat"},
        {&IBQ_Gen, "IBQ_Gen"},
        {&IBQ_Aux, "IBQ_Aux"},
        {&IBQ_VerificaStatus, "IBQ_VerificaStatus"},
    };
    // setName on each, so each of these datasets carries its own name too.
    for (const auto& [ds, nome] : nomes)
        ds->setName(QLatin1String(nome));

    // Labels define fields before the lookup and calculated fields are added. installRules must
    // run before emailEmUmaLinha, which wraps the beforePost handlers it set.
    defineLabels();
    defineLookups();
    installRules();
    emailEmUmaLinha(IBQ_FonesContatos);
    emailEmUmaLinha(IBQ_FonesGrid);
    // Published only once everything is set up. If the lookup module does not exist yet, its lists
    // stay unlinked until ligaListas is called with it.
    dmTrevant = this;
    if (dmLookUp)
        ligaListas(*dmLookUp);
}

// Clears the global only when it still points here, so a newer instance that replaced it stays
// published.
TdmTrevant::~TdmTrevant() {
    if (dmTrevant == this)
        dmTrevant = nullptr;
}

// Gives display labels to columns by name. Datasets over the same table share one list, so their
// grids read alike.
void TdmTrevant::defineLabels() {
    struct Rotulo {
        const char* column;
        const char* label;
    };
    // Goes through defineField for each column, then sets that field's label from the UTF-8 text.
    const auto rotula = [](Dataset& ds, std::initializer_list<Rotulo> rotulos) {
        for (const Rotulo& r : rotulos)
            ds.defineField(QLatin1String(r.column)).setDisplayLabel(QString::fromUtf8(r.label));
    };
    // Shared by IBQ_Pessoas and IBQ_Representante, which both select from cad_pessoa.
    const std::initializer_list<Rotulo> pessoa = {{"NM_PESQUISA", "Nome Fantasia / Reduzido"},
                                                  {"CD_PESSOA", "Código"},
                                                  {"NM_PESSOA", "Razão Social / Nome Completo"},
                                                  {"NO_CNPJ_CPF", "CNPJ / CPF"},
                                                  {"NO_IE_RG", "Insc. Est./RG"},
                                                  {"DT_CADASTRO", "Data Cadastro"}};
    rotula(IBQ_Pessoas, pessoa);
    rotula(IBQ_Representante, pessoa);
    const std::initializer_list<Rotulo> endereco = {
        {"ID_PESSOA", "Pessoa"},       {"ID_CIDADE", "Cidade"},      {"NO_CEP", "CEP"},
        {"NM_LOGRADOURO", "Endereço"}, {"DS_NUMERO", "Número"},      {"DS_COMPLEMENTO", "Complemento"},
        {"NM_BAIRRO", "Bairro"},       {"ST_FATURA", "Faturamento"}, {"ST_COBRANCA", "Cobrança"},
        {"CD_SEDE", "Código da Sede"}};
    // The four datasets over CAD_END_PESSOA get the same address labels.
    for (Dataset* ds : {&IBQ_EnderecosPessoas, &IBQ_EnderecosGrid, &IBQ_Cad_End_Pessoa, &IBQEnderecos})
        rotula(*ds, endereco);
    const std::initializer_list<Rotulo> contato = {{"NM_CONTATO", "Nome/Depto."},
                                                   {"NO_FONE", "Fone"},
                                                   {"NM_E_MAIL", "E-Mail"},
                                                   {"DT_NASCIMENTO", "Data de Nascimento"},
                                                   {"ST_FONE_PRINCIPAL", "Fone Principal"},
                                                   {"ST_FAX_PRINCIPAL", "Fax Principal"},
                                                   {"ST_EMAIL_PRINCIPAL", "E-Mail Principal"}};
    rotula(IBQ_FonesContatos, contato);
    rotula(IBQ_FonesGrid, contato);
    const std::initializer_list<Rotulo> setor = {{"CD_SETOR", "Código do Setor"},
                                                 {"NM_SETOR", "Nome do Setor"},
                                                 {"CD_CUSTO", "Código de Custo"},
                                                 {"SG_CUSTO", "Sigla de Custo"}};
    rotula(IBQ_CadastroSetoresPessoa, setor);
    rotula(IBQ_Cad_Setor, setor);
    const std::initializer_list<Rotulo> preco = {{"ID_SERVICO", "Serviço Base"},
                                                 {"CD_SERVICO", "Código do Serviço"},
                                                 {"NM_SERVICO", "Nome do Serviço"},
                                                 {"QT_FRANQUIA", "Qtde. Franquia"}};
    rotula(IBQ_Tabela_Precos, preco);
    rotula(IBQ_Cad_Servico_Cli, preco);
    const std::initializer_list<Rotulo> equip = {{"CD_EQUIP", "Código"},      {"NM_MARCA", "Marca"},
                                                 {"NM_MODELO", "Modelo"},     {"NO_SERIE", "Nº Série"},
                                                 {"ID_CLIENTE", "Cliente"},   {"ID_END_PESSOA", "Sede"},
                                                 {"ID_SETOR_PESSOA", "Setor"}};
    rotula(IBQ_Cad_Equip, equip);
    rotula(IBQ_Equipamentos, equip);
    for (Dataset* ds : {&IBQ_Cidades, &IBQ_CidadesAux})
        rotula(*ds, {{"NM_CIDADE", "Nome da Cidade"}, {"SG_ESTADO", "Sigla do Estado"}});
    rotula(IBQ_Servicos, {{"CD_SERVICO", "Código do Serviço"},
                          {"NM_SERVICO", "Nome do Serviço"},
                          {"NM_UNIDADE", "Unidade p/ Qtde."},
                          {"QT_DECIMAIS", "Decimais p/ Qtde."}});
    rotula(IBQ_SituacaoCliente, {{"DS_ST_CLIENTE", "Situação"}});
    rotula(IBQ_TipoContrato, {{"DS_TP_CONTRATO", "Tipo do Contrato"}});
    rotula(IBQ_TipoContato, {{"DS_TP_CONTATO", "Tipo de Contato"}});
    rotula(IBQ_NossaEmpresa, {{"NM_EMPRESA", "Nome da Empresa"}});
    rotula(IBQ_Fornecedor, {{"NM_FORNECEDOR", "Nome do Fornecedor"}});
    rotula(IBQ_CadastroRepresentante, {{"NM_REPRESENTANTE", "Nome do Representante"}});
    // These forms show the name alone: the statements fill the code, and the short name shown by
    // the lists follows the name typed.
    for (auto [ds, nome] : {std::pair{&IBQ_Fornecedor, "NM_FORNECEDOR"},
                            std::pair{&IBQ_CadastroRepresentante, "NM_REPRESENTANTE"}}) {
        // Neither field is required on these forms: the insert block builds the code as prefix
        // plus key when none is given, and the handler below fills NM_PESQUISA.
        ds->defineField(QStringLiteral("CD_PESSOA")).setRequired(false);
        ds->defineField(QStringLiteral("NM_PESQUISA")).setRequired(false);
        // Every change of the name is copied into NM_PESQUISA of the same row. For example, typing
        // "ACME" in NM_FORNECEDOR sets NM_PESQUISA to "ACME".
        ds->defineField(QLatin1String(nome)).onChange = [ds](Field& f) {
            ds->fieldByName(QStringLiteral("NM_PESQUISA")).setValue(f.value());
        };
    }
    for (Dataset* ds : {&IBQ_Equipamento, &IBQ_EquipamentoProp})
        rotula(*ds, {{"NM_MARCA", "Marca"}, {"DS_MODELO", "Modelo"}});
    rotula(IBQ_ContatoRepresentante, {{"DT_CONTATO", "Data"},
                                      {"TP_PERIODO", "Período"},
                                      {"DS_MOTIVO", "Motivo"},
                                      {"ID_TP_CONTATO", "Tipo de Contato"},
                                      {"TX_OBS", "Observações"},
                                      {"DT_AVISAR", "Avisar Dia"}});
    rotula(IBQ_AgendaTarefas, {{"DS_TAREFA", "Tarefa"},
                               {"ST_COMERCIAL", "Comercial"},
                               {"ST_OPERACIONAL", "Operacional"},
                               {"ST_ADMINISTRATIVO", "Administrativo"},
                               {"ST_FINANCEIRO", "Financeiro"},
                               {"ST_COMPRAS", "Compras"},
                               {"DH_CRIACAO", "Data/Hora da Criação"},
                               {"DT_AVISO", "Data do Aviso"},
                               {"DH_INICIO", "Data/Hora do Início"},
                               {"DH_CONCLUSAO", "Data/Hora da Conclusão "}});
    rotula(IBQ_Mov_Equip_Leitura, {{"DT_LEITURA", "Data da Leitura"},
                                   {"NO_ANTER_DIGITAL", "Contador Digital - Leitura Anterior"},
                                   {"NO_CONTA_DIGITAL", "Contador Digital - Leitura Atual"},
                                   {"QT_DIGITAL", "Contador Digital - Qtde Prod."},
                                   {"NO_ANTER_ANALOGICO", "Contador Analógico - Leitura Anterior"},
                                   {"NO_CONTA_ANALOGICO", "Contador Analógico - Leitura Atual"},
                                   {"QT_ANALOGICO", "Contador Analógico - Qtde Prod."},
                                   {"DT_LEITURA_ANTERIOR", "Dt.Leitura Anterior"},
                                   {"QT_CONSIDERADA", "Qtde Considerada"}});
    rotula(IBQ_Mov_Requisicao, {{"ID_END_PESSOA", "Sede"},
                                {"ID_SETOR_PESSOA", "Setor"},
                                {"NM_SOLICITANTE", "Solicitante"},
                                {"DT_REQUISICAO", "Data da Requisição"},
                                {"NO_REQUISICAO", "Nº Requisição"}});
    rotula(IBQ_RegistroOcorrencias, {{"CT_RECLAMACAO", "Reclamação"},
                                     {"CT_SUGESTAO", "Sugestão"},
                                     {"CT_SOLITACAO", "Solicitação"},
                                     {"CT_INFORMATIVO", "Informativo"},
                                     {"CT_CONTATO", "Contato"},
                                     {"CT_VISITA", "Visita"},
                                     {"DT_REGISTRO", "Data de Registro"},
                                     {"TX_OCORRENCIA", "Detalhes da Ocorrência"}});
    // DS_SENHA gets a label, though the users' column list leaves it out of the statements.
    rotula(IBQ_Usuarios, {{"NM_USUARIO", "Nome do Usuário"},
                          {"ID_GR_USUARIO", "Nome do Grupo"},
                          {"NM_ACESSO", "Login"},
                          {"DS_SENHA", "Senha de Acesso"}});
    rotula(IBQ_SIS_GR_USUARIO, {{"NM_GR_USUARIO", "Nome Grupo de Usuários"}});
}

// lk adds a lookup field to ds named name, of the given type and size. It shows the result column
// of the source row whose sourceKey equals the value in ds's key column. A label is set only when
// one is given.
void TdmTrevant::defineLookups() {
    const auto lk = [](Dataset& ds, const char* name, ColumnType type, int size, const char* key,
                       DatasetBase& source, const char* sourceKey, const char* result,
                       const char* label = "") {
        Field& f = ds.addLookupField(QLatin1String(name), type, QLatin1String(key), &source,
                                     QLatin1String(sourceKey), QLatin1String(result), size);
        // Tests the first character, so the default empty label leaves the field's own label in
        // place.
        if (*label)
            f.setDisplayLabel(QString::fromUtf8(label));
    };
    const ColumnType T = ColumnType::VarChar;
    // Addresses show the city name and its state, both found in IBQ_Cidades by ID_CIDADE.
    lk(IBQ_EnderecosPessoas, "nm_cidade", T, 30, "ID_CIDADE", IBQ_Cidades, "ID_CIDADE", "NM_CIDADE",
       "Cidade");
    lk(IBQ_EnderecosPessoas, "lkUF", T, 2, "ID_CIDADE", IBQ_Cidades, "ID_CIDADE", "SG_ESTADO", "Estado");
    lk(IBQEnderecos, "nmCidade", T, 30, "ID_CIDADE", IBQ_Cidades, "ID_CIDADE", "NM_CIDADE");
    lk(IBQEnderecos, "nmEstado", T, 2, "ID_CIDADE", IBQ_Cidades, "ID_CIDADE", "SG_ESTADO");
    // The sender and recipient are user ids and show as user names from IBQ_Usuarios.
    lk(IBQ_CorreioInterno, "lkRemetente", T, 40, "ID_REMETENTE", IBQ_Usuarios, "ID_USUARIO", "NM_USUARIO");
    lk(IBQ_CorreioInterno, "lkDestinatario", T, 40, "ID_DESTINATARIO", IBQ_Usuarios, "ID_USUARIO",
       "NM_USUARIO");
    lk(IBQ_Usuarios, "lkGRUsuario", T, 30, "ID_GR_USUARIO", IBQ_SIS_GR_USUARIO, "ID_GR_USUARIO",
       "NM_GR_USUARIO", "Grupo do usuário");
    lk(IBQ_AgendaTarefas, "NM_UsuarioCriacao", T, 40, "ID_USUARIO_CRIACAO", IBQ_Usuarios, "ID_USUARIO",
       "NM_USUARIO", "Criado por:");
    lk(IBQ_AgendaTarefas, "NM_UsuarioInicio", T, 40, "ID_USUARIO_INICIO", IBQ_Usuarios, "ID_USUARIO",
       "NM_USUARIO", "Iniciado por:");
    lk(IBQ_AgendaTarefas, "NM_UsuarioConclusao", T, 40, "ID_USUARIO_CONCLUSAO", IBQ_Usuarios, "ID_USUARIO",
       "NM_USUARIO", "Concluído por:");
    lk(IBQ_AgendaTarefas, "NM_UsuarioAviso", T, 40, "ID_USUARIO_AVISO", IBQ_Usuarios, "ID_USUARIO",
       "NM_USUARIO", "Avisar:");
    // IBQ_Pessoas lists only customers (ct_cliente = 'S'), so a task tied to a person who is not a
    // customer shows an empty name here.
    lk(IBQ_AgendaTarefas, "NM_Pessoa", T, 40, "ID_PESSOA", IBQ_Pessoas, "ID_PESSOA", "NM_PESQUISA",
       "Ref. à Pessoa");
    lk(IBQ_RegistroOcorrencias, "NM_Usuario", T, 40, "ID_USUARIO", IBQ_Usuarios, "ID_USUARIO", "NM_USUARIO",
       "Usuário");
    lk(IBQ_RegistroOcorrencias, "NM_Pessoa", T, 40, "ID_PESSOA", IBQ_Pessoas, "ID_PESSOA", "NM_PESQUISA",
       "Pessoa");
    // The readings' customer code and name come from the customer list by ID_CLIENTE.
    lk(IBQ_Mov_Equip_Leitura, "lkCodCliente", T, 15, "ID_CLIENTE", IBQ_Pessoas, "ID_PESSOA", "CD_PESSOA",
       "Cód.Cliente");
    lk(IBQ_Mov_Equip_Leitura, "lkNomeCliente", T, 40, "ID_CLIENTE", IBQ_Pessoas, "ID_PESSOA", "NM_PESQUISA",
       "Nome Cliente");
    // Sizes follow the shown columns: 2 characters for CD_SEDE and 30 for NM_SETOR.
    lk(IBQ_Mov_Equip_Leitura, "lkSede", T, 2, "ID_END_PESSOA", IBQ_Cad_End_Pessoa, "ID_END_PESSOA", "CD_SEDE",
       "Sede");
    lk(IBQ_Mov_Equip_Leitura, "lkSetor", T, 30, "ID_SETOR_PESSOA", IBQ_Cad_Setor, "ID_SETOR_PESSOA",
       "NM_SETOR", "Setor");
    // The machines' and requisitions' lists name every row's site and sector, not only those of the
    // customer the customer form shows; their customers come from the lookup module's list.
    lk(IBQ_Cad_Equip, "lksede", T, 2, "ID_END_PESSOA", IBQ_Cad_End_Pessoa, "ID_END_PESSOA", "CD_SEDE",
       "Sede");
    // The setter code is 3 characters wide and the sector name 30.
    lk(IBQ_Cad_Equip, "lkCodSetor", T, 3, "ID_SETOR_PESSOA", IBQ_Cad_Setor, "ID_SETOR_PESSOA", "CD_SETOR",
       "Código Setor");
    lk(IBQ_Cad_Equip, "lkNomeSetor", T, 30, "ID_SETOR_PESSOA", IBQ_Cad_Setor, "ID_SETOR_PESSOA", "NM_SETOR",
       "Nome Setor");
    lk(IBQ_Mov_Requisicao, "lkSede", T, 2, "ID_END_PESSOA", IBQ_Cad_End_Pessoa, "ID_END_PESSOA", "CD_SEDE",
       "Sede");
    lk(IBQ_Mov_Requisicao, "lkCodSetor", T, 3, "ID_SETOR_PESSOA", IBQ_Cad_Setor, "ID_SETOR_PESSOA",
       "CD_SETOR", "Cód.Setor");
    lk(IBQ_Mov_Requisicao, "lkNomeSetor", T, 30, "ID_SETOR_PESSOA", IBQ_Cad_Setor, "ID_SETOR_PESSOA",
       "NM_SETOR", "Nome do Setor");
    // The price table looks up sites and sectors in the customer's own detail lists, the ones
    // bound to dsPessoas, so only the selected customer's sites and sectors are found.
    lk(IBQ_Tabela_Precos, "lkSede", T, 2, "ID_END_PESSOA", IBQ_EnderecosPessoas, "ID_END_PESSOA", "CD_SEDE",
       "Sede Complemento");
    lk(IBQ_Tabela_Precos, "lkSetor", T, 3, "ID_SETOR_PESSOA", IBQ_CadastroSetoresPessoa, "ID_SETOR_PESSOA",
       "CD_SETOR", "Setor Complemento");

    // Cidade and Estado are filled by IBQ_EnderecosGrid.onCalcFields in installRules.
    IBQ_EnderecosGrid.addCalculatedField(QStringLiteral("Cidade"), ColumnType::VarChar, 30);
    IBQ_EnderecosGrid.addCalculatedField(QStringLiteral("Estado"), ColumnType::VarChar, 2);
    // Seven characters hold "FECHADA" (7) and "ABERTA" (6), the two values that onCalcFields
    // writes.
    IBQ_Mov_Requisicao.addCalculatedField(QStringLiteral("cStatus"), ColumnType::VarChar, 7);
    // Ten characters hold the longest value written, "(estimada)", which is exactly 10.
    IBQ_Mov_Equip_Leitura.addCalculatedField(QStringLiteral("cOrigem"), ColumnType::VarChar, 10)
        .setDisplayLabel(QStringLiteral("Origem da Leitura"));
}

// Returns without linking when already linked, or when any of the five datasets it adds fields to
// is open. m_listasLigadas stays false then, so a later call can try again.
void TdmTrevant::ligaListas(TdmLookUp& lookUp) {
    if (m_listasLigadas || IBQ_Pessoas.isActive() || IBQ_Tabela_Precos.isActive() ||
        IBQ_Cad_Equip.isActive() || IBQ_Mov_Requisicao.isActive() || IBQ_Mov_Equip_Leitura.isActive())
        return;
    // The customer's situation and representative names come from the lookup module's lists.
    IBQ_Pessoas.addLookupField(QStringLiteral("lkSituacao"), ColumnType::VarChar,
                               QStringLiteral("ID_ST_CLIENTE"), &lookUp.IBQ_SituacaoCliente,
                               QStringLiteral("ID_ST_CLIENTE"), QStringLiteral("DS_ST_CLIENTE"), 20);
    IBQ_Pessoas.addLookupField(QStringLiteral("lkRepresentante"), ColumnType::VarChar,
                               QStringLiteral("ID_REPRESENTANTE"), &lookUp.IBQ_Representante,
                               QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"), 40);
    // Adds the code (15 characters) and name (40 characters) of the customer found in
    // lookUp.IBQ_Cliente by the given key column.
    const auto cliente = [&lookUp](Dataset& ds, const char* chave) {
        ds.addLookupField(QStringLiteral("lkCodCliente"), ColumnType::VarChar, QLatin1String(chave),
                          &lookUp.IBQ_Cliente, QStringLiteral("ID_PESSOA"), QStringLiteral("CD_PESSOA"), 15)
            .setDisplayLabel(QString::fromUtf8("Código do Cliente"));
        ds.addLookupField(QStringLiteral("lkNomeCliente"), ColumnType::VarChar, QLatin1String(chave),
                          &lookUp.IBQ_Cliente, QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"), 40)
            .setDisplayLabel(QStringLiteral("Nome do Cliente"));
    };
    // The readings' list names the machine read.
    IBQ_Mov_Equip_Leitura
        .addLookupField(QStringLiteral("lkCodEquip"), ColumnType::VarChar, QStringLiteral("ID_EQUIP"),
                        &lookUp.IBQ_Equipamento, QStringLiteral("ID_EQUIP"), QStringLiteral("CD_EQUIP"), 20)
        .setDisplayLabel(QStringLiteral("Equipamento"));
    // Machines name their customer through ID_CLIENTE, requisitions through ID_PESSOA.
    cliente(IBQ_Cad_Equip, "ID_CLIENTE");
    cliente(IBQ_Mov_Requisicao, "ID_PESSOA");
    // The price rows show the base service's name, up to 80 characters, from the lookup module.
    IBQ_Tabela_Precos
        .addLookupField(QStringLiteral("lkServico"), ColumnType::VarChar, QStringLiteral("ID_SERVICO"),
                        &lookUp.IBQ_Servico, QStringLiteral("ID_SERVICO"), QStringLiteral("NM_SERVICO"), 80)
        .setDisplayLabel(QString::fromUtf8("Serviço Base"));
    // Set only after every field has been added, so a partial link never counts as done.
    m_listasLigadas = true;
}

// Returns a null QVariant when the customer list is closed or empty, and otherwise the ID_PESSOA
// of its current row. The detail afterInsert handlers store this value.
QVariant TdmTrevant::clienteAtual() const {
    if (!IBQ_Pessoas.isActive() || IBQ_Pessoas.isEmpty())
        return {};
    return IBQ_Pessoas.fieldByName(QStringLiteral("ID_PESSOA")).value();
}

// The statement is run on IBQ_Aux after closing it, so the previous statement is replaced. Both
// summary delete handlers share this one dataset.
void TdmTrevant::executaAux(const QString& sql) {
    IBQ_Aux.close();
    IBQ_Aux.setSql(sql);
    IBQ_Aux.execSql();
}

// Replaces the list's statement with a single-requisition select. QString::number formats the id,
// so only its digits and sign go into the text. The dataset keeps this statement until another one
// is set.
void TdmTrevant::LocalizaRequisicao(qint64 id) {
    IBQ_Mov_Requisicao.close();
    IBQ_Mov_Requisicao.setSql(QStringLiteral("select * from mov_requisicao where id_requisicao = ") +
                              QString::number(id));
    IBQ_Mov_Requisicao.open();
}

void TdmTrevant::installRules() {
    // Customers.
    IBQ_Pessoas.afterInsert = [this](DatasetBase& ds) {
        if (mostraPrimeiraPagina)
            mostraPrimeiraPagina();
        campo(ds, "TP_PESSOA").setAsString(QStringLiteral("J"));
        campo(ds, "DT_CADASTRO").setAsDate(QDate::currentDate());
        campo(ds, "NO_DIA_FECHA").setAsInteger(1);
        campo(ds, "CT_CLIENTE").setAsString(QStringLiteral("S"));
    };
    // The checks run in this order: document format, duplicate document, closing day, contract
    // dates. The first one that fails throws and ends the post.
    IBQ_Pessoas.beforePost = [this](DatasetBase& ds) {
        // The number's checks run here too: Salvar straight from its edit never left the field.
        const QString documento = CadastroPessoasRules::SoDigitos(campo(ds, "NO_CNPJ_CPF").asString());
        // An empty result skips both document checks, so a person without a document number can be
        // saved.
        if (!documento.isEmpty()) {
            const CadastroPessoasRules::VerificacaoDocumento v =
                CadastroPessoasRules::VerificaDocumento(documento);
            if (!v.mensagem.isEmpty())
                aviso(v.mensagem);
            // Refused when DocumentoDuplicado reports the number for the row's ID_PESSOA, with the
            // message from MensagemDuplicado.
            if (CadastroPessoasRules::DocumentoDuplicado(m_transaction, documento,
                                                         campo(ds, "ID_PESSOA").value()))
                aviso(CadastroPessoasRules::MensagemDuplicado(documento));
        }
        const Field& dia = campo(ds, "NO_DIA_FECHA");
        const int d = dia.asInteger();
        // Worked cases: 15 and 30 pass, while 28, 31, 0 and null are refused. isNull is tested
        // first, so a null is refused whatever asInteger returns for it.
        if (dia.isNull() || !((d >= 1 && d <= 27) || d == 30))
            aviso(QStringLiteral("Informe o Dia do Fechamento entre 01 e 27 ou dia 30."));
        // Only contract type "A" needs both start and end dates. Other types are saved without
        // them.
        if (campo(ds, "TP_CONTRATO").asString() == QLatin1String("A")) {
            if (vazio(ds, "DT_INI_CONTRATO"))
                aviso(QString::fromUtf8("Informe a data inicial da vigência do contrato"));
            if (vazio(ds, "DT_FIM_CONTRATO"))
                aviso(QString::fromUtf8("Informe a data final da vigência do contrato"));
        }
    };

    // Contacts: one main phone, fax, e-mail and collection contact per person. The row itself is
    // left out of the count; a row not yet keyed has nothing to leave out.
    IBQ_FonesContatos.afterInsert = [this](DatasetBase& ds) {
        // All four flags start at "N", so the uniqueness check below only runs for the ones the
        // user turns on.
        for (const char* flag :
             {"ST_FONE_PRINCIPAL", "ST_FAX_PRINCIPAL", "ST_EMAIL_PRINCIPAL", "ST_CONTATO_COBRANCA"})
            campo(ds, flag).setAsString(QStringLiteral("N"));
        campo(ds, "ID_PESSOA").setValue(clienteAtual());
    };
    // For each flag set to "S", counts the person's other contacts with the same flag. If one
    // exists, the flag is switched back to "N" and the post is refused.
    IBQ_FonesContatos.beforePost = [this](DatasetBase& ds) {
        static const struct {
            const char* flag;
            const char* message;
        } unicos[] = {
            {"ST_FONE_PRINCIPAL", "Não permite mais de um fone principal"},
            {"ST_FAX_PRINCIPAL", "Não permite mais de um fax principal"},
            {"ST_EMAIL_PRINCIPAL", "Não permite mais de um e-mail principal"},
            {"ST_CONTATO_COBRANCA", "Não permite mais de um contato para cobrança"},
        };
        // Uses the selected customer, and falls back to the row's own ID_PESSOA when the customer
        // list has none.
        QVariant pessoa = clienteAtual();
        if (pessoa.isNull())
            pessoa = campo(ds, "ID_PESSOA").value();
        const Field& chave = campo(ds, "ID_CONTATO_PESSOA");
        for (const auto& u : unicos) {
            if (campo(ds, u.flag).asString() != QLatin1String("S"))
                continue;
            // For person 12, flag ST_FONE_PRINCIPAL and key 40 the text is "... where
            // st_fone_principal = 'S' and id_pessoa = 12 and id_contato_pessoa <> 40". A null
            // person gives "id_pessoa = null", which in SQL matches no row, so the count is 0.
            QString sql =
                QStringLiteral("Select count(*) as QT_ENDERECOS from cad_contato_pessoa where %1 = 'S' "
                               "and id_pessoa = %2")
                    .arg(QString::fromLatin1(u.flag).toLower(),
                         pessoa.isNull() ? QStringLiteral("null") : QString::number(pessoa.toLongLong()));
            if (!chave.isNull())
                sql += QStringLiteral(" and id_contato_pessoa <> ") + QString::number(chave.asInt64());
            // IBQ_VerificaStatus is reused for each flag: it is closed before its statement is
            // replaced, and closed again once read.
            IBQ_VerificaStatus.close();
            IBQ_VerificaStatus.setSql(sql);
            IBQ_VerificaStatus.open();
            // Column 0 is QT_ENDERECOS, the count of other contacts with the flag.
            const int outros = IBQ_VerificaStatus.field(0).asInteger();
            IBQ_VerificaStatus.close();
            if (outros > 0) {
                // The flag is cleared before the refusal, so the row is left with that flag off
                // while the user keeps editing it.
                campo(ds, u.flag).setAsString(QStringLiteral("N"));
                recusa(QString::fromUtf8(u.message), Dialogs::Icon::Warning, QStringLiteral("Warning"));
            }
        }
    };

    // Addresses: each one is a site of the customer.
    IBQ_EnderecosPessoas.afterInsert = [this](DatasetBase& ds) {
        // The three usage flags start at "N". beforePost then requires at least one of them to be
        // turned on.
        for (const char* flag : {"ST_COBRANCA", "ST_FATURA", "ST_INSTALA"})
            campo(ds, flag).setAsString(QStringLiteral("N"));
        campo(ds, "ID_PESSOA").setValue(clienteAtual());
    };
    IBQ_EnderecosPessoas.beforePost = [](DatasetBase& ds) {
        // A code made only of spaces counts as missing.
        if (campo(ds, "CD_SEDE").asString().trimmed().isEmpty())
            erroIstema(QString::fromUtf8("Informe o Código da Sede."));
        // Checks the trimmed length alone. For example, "01310100" (8) passes and "0131010" (7) is
        // refused.
        if (campo(ds, "NO_CEP").asString().trimmed().size() < 8)
            erroIstema(QString::fromUtf8("O CEP está incompleto."));
        // Passes when any one of billing, invoicing or installation is marked, as marcado counts
        // it.
        if (!marcado(ds, "ST_COBRANCA") && !marcado(ds, "ST_FATURA") && !marcado(ds, "ST_INSTALA"))
            erroIstema(QString::fromUtf8("Selecione a Utilização do Endereço."));
    };
    // A city that is not in the list shows nothing rather than the list's current city.
    IBQ_EnderecosGrid.onCalcFields = [this](DatasetBase& ds) {
        const QVariant cidade = campo(ds, "ID_CIDADE").value();
        campo(ds, "Estado")
            .setValue(IBQ_Cidades.lookup(QStringLiteral("ID_CIDADE"), cidade, QStringLiteral("SG_ESTADO")));
        campo(ds, "Cidade")
            .setValue(IBQ_Cidades.lookup(QStringLiteral("ID_CIDADE"), cidade, QStringLiteral("NM_CIDADE")));
    };

    // Rows that belong to the current customer.
    const auto doCliente = [this](const char* coluna) {
        return [this, coluna](DatasetBase& ds) { campo(ds, coluna).setValue(clienteAtual()); };
    };
    IBQ_CadastroSetoresPessoa.afterInsert = doCliente("ID_PESSOA");
    IBQ_Equipamento.afterInsert = doCliente("ID_PESSOA");
    IBQ_EquipamentoProp.afterInsert = doCliente("ID_PESSOA");
    IBQ_ContatoRepresentante.afterInsert = doCliente("ID_PESSOA");
    // Price rows keep the customer in ID_CLIENTE rather than ID_PESSOA.
    IBQ_Tabela_Precos.afterInsert = doCliente("ID_CLIENTE");

    // A franchise is completed on a site and sector at the excess price.
    IBQ_Tabela_Precos.beforePost = [](DatasetBase& ds) {
        // A franchise of zero, a negative one or a null one skips these checks. For example,
        // QT_FRANQUIA 500 with no excess price is refused.
        if (campo(ds, "QT_FRANQUIA").asInteger() <= 0)
            return;
        if (vazio(ds, "ID_END_PESSOA"))
            aviso(QStringLiteral("Informe a Sede p/ Complemento da Franquia."));
        if (vazio(ds, "ID_SETOR_PESSOA"))
            aviso(QStringLiteral("Informe o Setor p/ Complemento da Franquia."));
        if (vazio(ds, "PC_EXCEDENTE"))
            aviso(QString::fromUtf8("Informe o Preço Excedente Franquia."));
    };

    // Machines billed by counter need their placement and service.
    IBQ_Cad_Equip.beforePost = [](DatasetBase& ds) {
        const Field& modelo = campo(ds, "ID_MOD_CONTRATO");
        // Only contract models 2 and 3 need customer, site, sector and service, with the error
        // icon. The company check after this block applies to every machine.
        if (!modelo.isNull() && (modelo.asInteger() == 2 || modelo.asInteger() == 3)) {
            if (vazio(ds, "ID_CLIENTE"))
                erroIstema(QStringLiteral("Selecione o Cliente"));
            if (vazio(ds, "ID_END_PESSOA"))
                erroIstema(QStringLiteral("Selecione a Sede"));
            if (vazio(ds, "ID_SETOR_PESSOA"))
                erroIstema(QStringLiteral("Selecione o Setor"));
            if (vazio(ds, "ID_SERVICO_CLI"))
                erroIstema(QString::fromUtf8("Selecione o Serviço"));
        }
        if (vazio(ds, "ID_NOSSA_EMPRESA"))
            aviso(QStringLiteral("Informe a Nossa Empresa."));
    };

    // Requisitions: a closed one stays as it was closed.
    IBQ_Mov_Requisicao.onNewRecord = [](DatasetBase& ds) {
        // Runs on each new requisition and dates it today.
        campo(ds, "DT_REQUISICAO").setAsDate(QDate::currentDate());
    };
    // A requisition counts as closed when ID_RESUMO_REQ is set, the same test that makes cStatus
    // show "FECHADA".
    const auto fechada = [](DatasetBase& ds) {
        if (!vazio(ds, "ID_RESUMO_REQ"))
            erroIstema(
                QString::fromUtf8("Esta requisição não pode ser alterada nem excluida pois já foi feito o "
                                  "fechamento deste período"));
    };
    IBQ_Mov_Requisicao.beforeEdit = fechada;
    IBQ_Mov_Requisicao.beforeDelete = fechada;
    // Where each counter came from; an estimated one was never read, and the list says so.
    IBQ_Mov_Equip_Leitura.onCalcFields = [](DatasetBase& ds) {
        const Field* origem = ds.findField(QStringLiteral("TP_ORIGEM"));
        const QString o = origem ? origem->asString().trimmed() : QString();
        campo(ds, "cOrigem")
            .setAsString(o == QLatin1String("E")   ? QStringLiteral("(estimada)")
                         : o == QLatin1String("C") ? QStringLiteral("coletada")
                         : o == QLatin1String("I") ? QStringLiteral("importada")
                         : o == QLatin1String("D") ? QStringLiteral("digitada")
                                                   : QString());
    };
    IBQ_Mov_Requisicao.onCalcFields = [](DatasetBase& ds) {
        // Recomputed per row: no summary id gives "ABERTA", and any id gives "FECHADA".
        campo(ds, "cStatus")
            .setAsString(vazio(ds, "ID_RESUMO_REQ") ? QStringLiteral("ABERTA") : QStringLiteral("FECHADA"));
    };

    // Summaries: deleting one opens again what it had closed or billed.
    IBQ_Mov_Resumo_Req.beforeDelete = [this](DatasetBase& ds) {
        executaAux(QStringLiteral("UPDATE mov_requisicao SET id_resumo_req = null  WHERE id_resumo_req = ") +
                   QString::number(campo(ds, "ID_RESUMO_REQ").asInt64()));
    };
    // A summary line without a billing-run number has nothing to give back.
    IBQ_Mov_Resumo_Fat.beforeDelete = [this](DatasetBase& ds) {
        if (vazio(ds, "NO_FATURA"))
            return;
        executaAux(QStringLiteral("UPDATE mov_resumo_req SET no_fatura = null  WHERE no_fatura = ") +
                   QString::number(campo(ds, "NO_FATURA").asInt64()));
    };

    // A message written in the mail form is sent now, by the user logged in.
    IBQ_CorreioInterno.afterInsert = [this](DatasetBase& ds) {
        if (!formularioAberto || !formularioAberto(QStringLiteral("frmCorreioInterno")))
            return;
        const QDateTime agora = QDateTime::currentDateTime();
        campo(ds, "DT_COMUNICACAO").setAsDate(agora.date());
        campo(ds, "HO_COMUNICACAO").setAsTime(agora.time());
        if (usuarioLogado)
            campo(ds, "ID_REMETENTE").setAsInteger(usuarioLogado());
    };

    // The parameter row is saved on its own: a failure is rolled back and not reported.
    IBQ_Parametros.beforePost = [this](DatasetBase&) {
        if (!m_transaction.inTransaction())
            m_transaction.start();
    };
    // applyUpdates sends the cached row and commitUpdates clears the cache. commitRetaining then
    // commits while keeping open the transaction that every dataset of this module shares.
    IBQ_Parametros.afterPost = [this](DatasetBase&) {
        try {
            IBQ_Parametros.applyUpdates();
            IBQ_Parametros.commitUpdates();
            m_transaction.commitRetaining();
        } catch (const std::exception&) {
            // A failed rollback is swallowed as well. Only std::exception is caught, so nothing
            // derived from it leaves this handler.
            try {
                m_transaction.rollback();
            } catch (const std::exception&) {
            }
        }
    };
}
