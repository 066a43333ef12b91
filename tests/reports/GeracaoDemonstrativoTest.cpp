/*
 * Exercises the statement generator, which turns a request into pages, files and invoices. It is
 * driven three ways: produzDemonstrativo for one customer, GeradorDemonstrativos for a run of
 * customers, and the command-line program as a separate process. Each test gets a fresh database
 * with the statement fixture committed, a recorder of shown messages, a temporary output folder
 * and a request naming firm, customer, service and months. The tests cover the PDF and e-mail
 * request files, invoices made once per customer service and competence across modes, connections
 * and restarts, billed competences, refusals and failed writes that leave nothing, and line breaks
 * kept inside request fields.
 */
#include "DemonstrativoFixture.h"
#include "ReportTestSupport.h"

#include "billing/FaturamentoServicos.h"
#include "billing/FechamentoRequisicoes.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/OutroUsuario.h"
#include "framework/VelmoraError.h"
#include "reports/GeracaoDemonstrativo.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

class GeracaoDemonstrativoTest : public ::testing::Test {
protected:
    TestDatabase db;
    ScriptedDialogs dialogs;
    QTemporaryDir saida;
    PedidoDemonstrativo pedido;

    void SetUp() override {
        ensureApplication();
        Transaction tr(db.connection());
        tr.start();
        preencheDemonstrativo(tr);
        tr.commit();
        pedido.parametros = {7001, 7007, 7005, QStringLiteral("03/2019"), QStringLiteral("04/2019")};
        pedido.pastaSaida = saida.path();
        pedido.nomeSistema = u8("Velmora Serviços de Impressão");
        // One print time for every run, so that two runs print the same pages.
        pedido.relogio = [] { return QDateTime(QDate(2019, 5, 2), QTime(9, 30)); };
    }

    // Each change commits in its own transaction, so every later run, on this connection or
    // another, sees it.
    void executa(const QString& sql) {
        Transaction tr(db.connection());
        tr.start();
        Statement st(tr, sql);
        st.execute();
        tr.commit();
    }

    // Lists each invoice joined to its service row as observation=invoice total/service total, in
    // invoice key order. In every expectation below, the two totals are equal.
    QStringList notas() {
        Transaction tr(db.connection());
        tr.start();
        Statement st(
            tr,
            QStringLiteral("select nf.tx_obs_nf, nf.vl_total_nf, s.vl_total_servico from mov_nf_comercio nf "
                           "join mov_nf_comercio_servico s on s.id_nf_comercio = nf.id_nf_comercio "
                           "order by nf.id_nf_comercio"));
        st.execute();
        QStringList l;
        while (st.fetch())
            l << st.asString(0) + u'=' + st.asDecimal(1).toString() + u'/' + st.asDecimal(2).toString();
        return l;
    }

    // The folders and the file base name the generator is expected to use. The base name turns S/A
    // into S-A and uses dashes in the period days.
    QString pastaPdf() const { return saida.filePath(u8("PDF/Demonstrativo de Leitura de Contadores")); }
    QString caixa() const { return saida.filePath(u8("Email/Caixa de Saída")); }
    static QString arquivo() {
        return u8("Demonstrativo de Leitura dos Contadores - C7 - Gráfica Alfa S-A - 21-02-2019 a 20-04-2019 "
                  "- PB01");
    }
};

TEST_F(GeracaoDemonstrativoTest, EmailWritesThePdfAndTheRequestInFoldersItCreates) {
    pedido.saida = SaidaDemonstrativo::Email;
    // With e-mail output and no invoice request, the run writes the PDF and the request into
    // folders it creates under the output folder.
    const ResultadoDemonstrativo r = produzDemonstrativo(db.connection(), dialogs, pedido);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    const QString pdf = QDir(pastaPdf()).filePath(arquivo() + ".pdf");
    const QString cfe = QDir(caixa()).filePath(arquivo() + ".cfe");
    EXPECT_EQ(r.pdf, pdf);
    EXPECT_EQ(r.cfe, cfe);
    EXPECT_TRUE(textoDoPdf(pdf).contains(u8("269,78")));
    QFile f(cfe);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The request holds one field per line: De, Para, Cco, Assunto, Corpo and Anexo. It ends with
    // a line break, which leaves an empty last item after split. The firm's main address is the
    // sender and the blind copy, and the customer's main address is the recipient. The subject
    // keeps S/A while the file names use S-A.
    EXPECT_EQ(
        QString::fromLocal8Bit(f.readAll()).split('\n'),
        QStringList(
            {u8("De: faturamento@velmora.com.br"), u8("Para: compras@alfa.com.br"),
             u8("Cco: faturamento@velmora.com.br"),
             u8("Assunto: Demonstrativo de Leitura dos Contadores - C7 - Gráfica Alfa S/A - 21-02-2019 a "
                "20-04-2019"),
             u8("Corpo: ") + QDir::toNativeSeparators(
                                 saida.filePath(u8("Email/Demonstrativo de Leitura dos Contadores.txt"))),
             u8("Anexo: ") + QDir::toNativeSeparators(pdf), QString()}));
    // The request never names a body the mail sender cannot find.
    EXPECT_TRUE(QFileInfo(saida.filePath(u8("Email/Demonstrativo de Leitura dos Contadores.txt"))).isFile());
    // Without gerarNotas, no invoice is made.
    EXPECT_TRUE(notas().isEmpty());
}

// Competence 2019/2 billed by the month's processes: the readings' 800 copies of PB01 plus a typed
// requisition of 700 make 1 500 billed (1 000 normal, 500 excess), and a colour service CL01 without
// any reading is billed its franchise complement. The billing rows are what the statement totals
// and the invoice charges; 2019/3, not billed, stays as the readings give it.
TEST_F(GeracaoDemonstrativoTest, ABilledCompetenceStatesAndInvoicesTheBilling) {
    // Service 7005 gets the address and sector that the requisitions use. A colour service CL01 is
    // added with a franchise of 2000 and no machine. Two requisitions of PB01, of 800 and 700
    // copies, are typed within the first competence.
    for (const char* sql :
         {"update CAD_SERVICO_CLI set ID_END_PESSOA = 7011, ID_SETOR_PESSOA = 7021 where ID_SERVICO_CLI = "
          "7005",
          "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, "
          "PC_NORMAL, QT_FRANQUIA, PC_EXCEDENTE, ID_END_PESSOA, ID_SETOR_PESSOA) values (7006, 7007, 7001, "
          "'CL01', 'Cópias Color', 1.656, 2000, 1.9, 7011, 7022)",
          "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_PESSOA, ID_END_PESSOA, ID_SETOR_PESSOA, "
          "DT_REQUISICAO) values (7001, 7007, 7011, 7021, '2019-03-10')",
          "insert into MOV_REQUISICAO_SERV (ID_REQUISICAO_SERV, ID_REQUISICAO, ID_SERVICO_CLI, QT_SERVICO) "
          "values (7001, 7001, 7005, 800)",
          "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_PESSOA, ID_END_PESSOA, ID_SETOR_PESSOA, "
          "DT_REQUISICAO) values (7002, 7007, 7011, 7021, '2019-03-12')",
          "insert into MOV_REQUISICAO_SERV (ID_REQUISICAO_SERV, ID_REQUISICAO, ID_SERVICO_CLI, QT_SERVICO) "
          "values (7002, 7002, 7005, 700)"})
        executa(u8(sql));
    ScriptedDialogs processos;
    // Closing the requisitions and then billing the services must both conclude before the
    // statement is asked for.
    ASSERT_EQ(FechamentoRequisicoes(db.connection(), {QDate(2019, 3, 20), 7007}, {processos}).situacao,
              ResultadoProcesso::Concluido);
    ASSERT_EQ(FaturamentoServicos(db.connection(), {QDate(2019, 3, 25), 7007}, {processos}).situacao,
              ResultadoProcesso::Concluido);

    pedido.gerarNotas = true;
    const ResultadoDemonstrativo pb = produzDemonstrativo(db.connection(), dialogs, pedido);
    ASSERT_TRUE(pb.ok) << pb.mensagem.toStdString();
    ASSERT_EQ(pb.paginas->pageCount(), 2);
    // The billing splits into 1000 normal × 0,02500001 = 25,00 and 500 excess × 0,03125005 =
    // 15,625025, shown as 15,63, for a billed total of 40,63. Adding fixed fees of 199,90 and
    // rental of 35,50 gives 276,03, in place of the 260,40 the readings alone give.
    const QStringList fev = pb.paginas->texts(0), mar = pb.paginas->texts(1);
    // The readings' lines and summary stay; the billing's block follows with its own total.
    for (const char* t : {"Resumo do Faturamento", "Normal", "Excedente", "1.000", "500", "0,02500001",
                          "0,03125005", "25,00", "15,63", "(4) TOTAL FATURADO:", "40,63", "276,03", "800"})
        EXPECT_TRUE(fev.contains(u8(t))) << t;
    EXPECT_FALSE(fev.contains(u8("Competência ainda não faturada")));
    EXPECT_TRUE(mar.contains(u8("Competência ainda não faturada")));
    EXPECT_TRUE(mar.contains(u8("269,78")));
    EXPECT_FALSE(mar.contains(u8("Resumo do Faturamento")));
    // The office is told; the customer's pages are not.
    EXPECT_EQ(pb.divergencias,
              QStringList{u8("Competência 02/2019: o subtotal das leituras (25,00) difere do total faturado "
                             "(40,63); o demonstrativo e a nota fiscal usam o total faturado.")});
    for (const QString& t : fev + mar)
        EXPECT_FALSE(t.contains(u8("difere"))) << t.toStdString();

    // The colour service has no reading at all: its complement is stated and invoiced.
    pedido.parametros.idServicoCli = 7006;
    const ResultadoDemonstrativo cl = produzDemonstrativo(db.connection(), dialogs, pedido);
    ASSERT_TRUE(cl.ok) << cl.mensagem.toStdString();
    ASSERT_EQ(cl.paginas->pageCount(), 1);
    // 2000 × 1,656 = 3312,00, and with the 35,50 rental the total is 3347,50; no fixed fee is
    // added, since no machine is on CL01.
    for (const char* t : {"Complementar", "2.000", "1,65600000", "3.312,00", "3.347,50", "Gráfica"})
        EXPECT_TRUE(cl.paginas->texts(0).contains(u8(t))) << t;
    // With no reading, the franchise alone gives the readings' summary the same complement.
    EXPECT_TRUE(cl.divergencias.isEmpty());
    // Three invoices: both PB01 competences and the colour service's billed one, each invoice
    // total equal to its service row.
    EXPECT_EQ(notas(), (QStringList{u8("Referente a competência 2019/2=276.03/276.03"),
                                    u8("Referente a competência 2019/3=269.78/269.78"),
                                    u8("Referente a competência 2019/2=3347.50/3347.50")}));

    // A second firm with one machine of the customer's PB01: the billing rows carry no firm, so the
    // billing is stated and charged once, by the firm with most of the machines; the other lists its
    // readings and says where the competence is billed.
    for (const char* sql :
         {"insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, CT_EMPRESA) "
          "values (7002, 'Outra', 'EMP2', 'Outra Ltda', 30, 'S')",
          "insert into CAD_EQUIP (ID_EQUIP, CD_EQUIP, NM_MARCA, NM_MODELO, NO_SERIE, ID_CLIENTE, "
          "ID_END_PESSOA, ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO, ID_NOSSA_EMPRESA) values (7005, "
          "'O1', 'Ricoh', 'MP-O', 'SO1', 7007, 7011, 7021, 7005, 2, 7002)"})
        executa(u8(sql));
    // A 100-copy reading of the second firm's machine in the first competence gives that firm
    // something to state.
    executa(leituraDemonstrativo(9, 5, "2019-03-11", 21, 0, 100, 2, 2019, true));
    // Firm 7002 over a single month, which covers only the first competence.
    pedido.parametros = {7002, 7007, 7005, QStringLiteral("03/2019"), QStringLiteral("03/2019")};
    const ResultadoDemonstrativo outra = produzDemonstrativo(db.connection(), dialogs, pedido);
    ASSERT_TRUE(outra.ok) << outra.mensagem.toStdString();
    const QStringList t = outra.paginas->texts(0);
    EXPECT_TRUE(
        t.contains(u8("Os serviços desta competência estão faturados no demonstrativo da empresa Velmora.")));
    EXPECT_FALSE(t.contains(u8("(4) TOTAL FATURADO:")));
    EXPECT_TRUE(t.contains(u8("35,50"))); // the software rental only: no fixed fee, no copies charged
    EXPECT_TRUE(outra.divergencias.isEmpty());
    // Its invoice is the one the first firm's statement made: one per customer service and competence.
    EXPECT_EQ(outra.notas, 0);
    EXPECT_EQ(outra.notasExistentes, QStringList{"2019/2"});
    EXPECT_EQ(notas().size(), 3);
}

// An invoice once per customer service and competence, whatever the mode and however often asked:
// the second request finds it, reuses it and says so.
TEST_F(GeracaoDemonstrativoTest, InvoicesOncePerCompetenceInEveryMode) {
    // The three output modes run in turn, all asking for invoices. Only the first run, Visualizar,
    // makes the two. Each later run makes none, lists both competences and says so in one plural
    // message.
    pedido.gerarNotas = true;
    int feitas = 0;
    for (SaidaDemonstrativo s :
         {SaidaDemonstrativo::Visualizar, SaidaDemonstrativo::Pdf, SaidaDemonstrativo::Email}) {
        pedido.saida = s;
        pedido.arquivoPdf = saida.filePath(QStringLiteral("d.pdf"));
        dialogs.clear();
        const ResultadoDemonstrativo r = produzDemonstrativo(db.connection(), dialogs, pedido);
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        feitas += r.notas;
        if (s != SaidaDemonstrativo::Visualizar) {
            EXPECT_EQ(r.notas, 0);
            EXPECT_EQ(r.notasExistentes, (QStringList{"2019/2", "2019/3"}));
            EXPECT_EQ(dialogs.texts(), QStringList{u8("As notas fiscais das competências 2019/2, 2019/3 já "
                                                      "haviam sido geradas e não foram geradas novamente.")});
        }
    }
    // Both invoice totals equal the readings' totals of 260,40 and 269,78, since neither
    // competence is billed here.
    EXPECT_EQ(feitas, 2);
    EXPECT_EQ(notas(), (QStringList{u8("Referente a competência 2019/2=260.40/260.40"),
                                    u8("Referente a competência 2019/3=269.78/269.78")}));
    // Registered under the customer service and competence; deleting the invoice frees it.
    executa(
        QStringLiteral("delete from mov_nf_comercio_servico where id_nf_comercio = (select id_nf_comercio "
                       "from mov_nf_comercio where tx_obs_nf like '%2019/3')"));
    // The service rows are deleted first, because their delete finds the invoice by its
    // observation in this header, which must still exist then.
    executa(QStringLiteral("delete from mov_nf_comercio where tx_obs_nf like '%2019/3'"));
    pedido.saida = SaidaDemonstrativo::Visualizar;
    dialogs.clear();
    const ResultadoDemonstrativo r = produzDemonstrativo(db.connection(), dialogs, pedido);
    // Only the freed competence is made again. With one existing invoice, the message takes its
    // singular form.
    EXPECT_EQ(r.notas, 1);
    EXPECT_EQ(r.notasExistentes, QStringList{"2019/2"});
    EXPECT_EQ(dialogs.texts(),
              QStringList{u8("A nota fiscal da competência 2019/2 já havia sido gerada e não "
                             "foi gerada novamente.")});
    EXPECT_EQ(notas().size(), 2);
}

// Another workstation writing the same invoices at the same moment: the second gives way, and only
// one set is made.
TEST_F(GeracaoDemonstrativoTest, TwoWorkstationsMakeTheInvoicesOnce) {
    pedido.gerarNotas = true;
    pedido.saida = SaidaDemonstrativo::Pdf;
    pedido.arquivoPdf = saida.filePath(QStringLiteral("d.pdf"));
    // A second connection to the same database stands for another workstation; its request writes
    // a different PDF.
    Connection outra(db.params());
    outra.open();
    PedidoDemonstrativo dela = pedido;
    dela.arquivoPdf = saida.filePath(QStringLiteral("e.pdf"));
    bool correu = false;
    // aposNotas runs inside the first run once its invoices are written. The other connection's
    // run must throw OutroUsuario with the busy message there; reaching ADD_FAILURE would mean it
    // made invoices too.
    pedido.aposNotas = [&] {
        correu = true;
        ScriptedDialogs outros;
        try {
            produzDemonstrativo(outra, outros, dela);
            ADD_FAILURE() << "the second workstation made its invoices too";
        } catch (const OutroUsuario& e) {
            EXPECT_EQ(e.message(), u8("Outro usuário está executando este processo"));
        }
    };
    const ResultadoDemonstrativo r = produzDemonstrativo(db.connection(), dialogs, pedido);
    // correu shows that the hook ran, so the check inside it really took place.
    ASSERT_TRUE(correu);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.notas, 2);
    EXPECT_EQ(notas().size(), 2);
    // Once the first has committed, the other finds them.
    dela.aposNotas = nullptr;
    ScriptedDialogs outros;
    const ResultadoDemonstrativo depois = produzDemonstrativo(outra, outros, dela);
    EXPECT_TRUE(depois.ok);
    EXPECT_EQ(depois.notasExistentes.size(), 2);
    EXPECT_EQ(notas().size(), 2);
    outra.close();
}

TEST_F(GeracaoDemonstrativoTest, RefusalsWriteNothing) {
    pedido.saida = SaidaDemonstrativo::Email;
    struct Caso {
        const char* sql;
        ParametrosDemonstrativo parametros;
        bool notas;
        const char* mensagem;
    };
    // The cases run in order on one database, so each SQL change stays for the cases after it. The
    // contract type set to X is set back to M by the last case, which also clears the default
    // service.
    const ParametrosDemonstrativo ok = pedido.parametros;
    ParametrosDemonstrativo mesInvalido = ok;
    mesInvalido.mesFinal = QStringLiteral("13/2019");
    ParametrosDemonstrativo semEmpresa = ok;
    semEmpresa.idEmpresa = 0;
    ParametrosDemonstrativo outroPeriodo = ok;
    outroPeriodo.mesInicial = outroPeriodo.mesFinal = QStringLiteral("01/2020");
    // Each refusal must return not ok with its message, show that message exactly once, and create
    // neither the PDF nor the Email folder. Two cases ask for invoices, and the final check shows
    // none was made.
    for (const Caso& c :
         {Caso{nullptr, semEmpresa, false, "Selecione a Nossa Empresa."},
          Caso{nullptr, mesInvalido, false, "Selecione um Mês/Ano Final."},
          Caso{nullptr, outroPeriodo, true, "Nenhum registro encontrado !"},
          Caso{"update CAD_PESSOA set TP_CONTRATO = 'X' where ID_PESSOA = 7007", ok, false,
               "Informe o Tipo de Contrato do Cliente no Cadastro de Cliente."},
          Caso{"update CAD_PESSOA set TP_CONTRATO = 'M', ID_SERVICO = null where ID_PESSOA = 7007", ok, true,
               "Não foi informado o Serviço padrão para este cliente. Esta informação deve ser preenchida no "
               "cadastro do cliente."}}) {
        SCOPED_TRACE(c.mensagem);
        if (c.sql)
            executa(u8(c.sql));
        dialogs.clear();
        pedido.parametros = c.parametros;
        pedido.gerarNotas = c.notas;
        const ResultadoDemonstrativo r = produzDemonstrativo(db.connection(), dialogs, pedido);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.mensagem, u8(c.mensagem));
        EXPECT_EQ(dialogs.texts(), QStringList{u8(c.mensagem)});
        EXPECT_FALSE(QFileInfo::exists(saida.filePath("PDF")));
        EXPECT_FALSE(QFileInfo::exists(saida.filePath("Email")));
    }
    EXPECT_TRUE(notas().isEmpty());
}

TEST_F(GeracaoDemonstrativoTest, MissingAddressesKeepThePdfWithoutARequest) {
    pedido.saida = SaidaDemonstrativo::Email;
    // With no main e-mail for the customer, the PDF is still written, but the run is not ok and no
    // outbox is created.
    executa(QStringLiteral("update CAD_CONTATO_PESSOA set ST_EMAIL_PRINCIPAL = 'N' where ID_PESSOA = 7007"));
    ResultadoDemonstrativo r = produzDemonstrativo(db.connection(), dialogs, pedido);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem,
              u8("Não foi possível enviar o email para o cliente. Informe o email principal do cliente "
                 "no cadastro do cliente."));
    EXPECT_TRUE(QFileInfo::exists(r.pdf));
    EXPECT_FALSE(QFileInfo::exists(caixa()));

    // The customer's main address comes back and the firm's contact is deleted, so the run gets
    // past the customer and refuses on the firm's address.
    executa(QStringLiteral("update CAD_CONTATO_PESSOA set ST_EMAIL_PRINCIPAL = 'S' where ID_PESSOA = 7007"));
    executa(QStringLiteral("delete from CAD_CONTATO_PESSOA where ID_PESSOA = 7001"));
    r = produzDemonstrativo(db.connection(), dialogs, pedido);
    EXPECT_EQ(r.mensagem,
              u8("Não foi possível enviar o email para o cliente. Informe o email principal da Nossa "
                 "Empresa no cadastro da Empresa."));
}

TEST_F(GeracaoDemonstrativoTest, FailedWritesAreErrors) {
    pedido.saida = SaidaDemonstrativo::Email;
    pedido.gerarNotas = true; // a statement that is not written makes no invoice
    // "Email" is a file: the outbox cannot be made.
    QFile bloqueio(saida.filePath(QStringLiteral("Email")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    ResultadoDemonstrativo r = produzDemonstrativo(db.connection(), dialogs, pedido);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, u8("Não pode ser Criado o Diretório ") + QDir::toNativeSeparators(caixa()));

    // The PDF folder cannot be made: nothing else is tried.
    QFile::remove(saida.filePath(QStringLiteral("Email")));
    // The PDF folder, which may hold the earlier run's file, is removed, and a plain file takes
    // its name. The run then fails before it makes the outbox.
    QDir(saida.filePath("PDF")).removeRecursively();
    QFile pdf(saida.filePath(QStringLiteral("PDF")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    r = produzDemonstrativo(db.connection(), dialogs, pedido);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensagem.startsWith(u8("Não pode ser Criado o Diretório "))) << r.mensagem.toStdString();
    EXPECT_FALSE(QFileInfo::exists(caixa()));

    // A PDF that cannot be written (a folder stands where it goes; a read-only folder would not stop
    // a run as root).
    QFile::remove(saida.filePath(QStringLiteral("PDF")));
    // A folder with the PDF's full name makes writing the PDF fail. The invoices asked for are
    // then not made.
    ASSERT_TRUE(QDir().mkpath(QDir(pastaPdf()).filePath(arquivo() + ".pdf")));
    r = produzDemonstrativo(db.connection(), dialogs, pedido);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.notas, 0);
    EXPECT_TRUE(notas().isEmpty());

    QString erro;
    // Writing a request into a folder that does not exist fails and reports why through the last
    // parameter.
    EXPECT_FALSE(gravaPedidoEmail(saida.filePath("nao/existe/x.cfe"), "a", "b", "c", "d", "e", "f", &erro));
    EXPECT_TRUE(erro.startsWith(u8("Não foi possível gravar o pedido de e-mail"))) << erro.toStdString();
}

// One generator for a run of customers, as the command makes a month of statements: each customer
// reads the database as it stands when its turn comes, and a refused or failed one leaves nothing
// behind for the next.
TEST_F(GeracaoDemonstrativoTest, ARunOfCustomersGivesWhatEachOneAloneGives) {
    // One generator kept across calls. igual runs the same request through it and alone, then
    // compares outcome, message, shown messages and page texts.
    GeradorDemonstrativos gerador(db.connection());
    // Collects every page's text; a result without pages gives an empty list.
    const auto paginas = [](const ResultadoDemonstrativo& r) {
        QStringList l;
        for (int i = 0; r.paginas && i < r.paginas->pageCount(); ++i)
            l << r.paginas->texts(i);
        return l;
    };
    const auto igual = [&](const char* caso) {
        SCOPED_TRACE(caso);
        dialogs.clear();
        const ResultadoDemonstrativo daCorrida = gerador.produz(dialogs, pedido);
        const QStringList mensagens = dialogs.texts();
        dialogs.clear();
        const ResultadoDemonstrativo sozinho = produzDemonstrativo(db.connection(), dialogs, pedido);
        EXPECT_EQ(daCorrida.ok, sozinho.ok);
        EXPECT_EQ(daCorrida.mensagem, sozinho.mensagem);
        EXPECT_EQ(mensagens, dialogs.texts());
        EXPECT_EQ(paginas(daCorrida), paginas(sozinho));
        return daCorrida;
    };
    const ParametrosDemonstrativo ok = pedido.parametros;
    EXPECT_TRUE(paginas(igual("first")).contains(u8("269,78")));
    pedido.parametros.mesFinal = QStringLiteral("13/2019");
    igual("bad month");
    pedido.parametros = ok;
    pedido.parametros.idServicoCli = 7099;
    // An unknown customer service makes the generator throw instead of returning a refusal, and
    // the calls after it must still work.
    EXPECT_THROW(gerador.produz(dialogs, pedido), VelmoraError);
    pedido.parametros = ok;
    // Raising the rental by 100 after earlier calls must show in the generator's next statement:
    // 269,78 becomes 369,78.
    executa(QStringLiteral("update CAD_PESSOA set VL_LOCACAO_SOFT = 135.50 where ID_PESSOA = 7007"));
    EXPECT_TRUE(paginas(igual("changed since")).contains(u8("369,78")));
    pedido.saida = SaidaDemonstrativo::Email;
    pedido.gerarNotas = true;
    dialogs.clear();
    // The generator's e-mail run makes both invoices without any message; the standalone run after
    // it finds them both.
    const ResultadoDemonstrativo comNotas = gerador.produz(dialogs, pedido);
    EXPECT_TRUE(comNotas.ok);
    EXPECT_EQ(comNotas.notas, 2);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    const ResultadoDemonstrativo deNovo = produzDemonstrativo(db.connection(), dialogs, pedido);
    EXPECT_TRUE(deNovo.ok);
    EXPECT_EQ(deNovo.notasExistentes.size(), 2);
    EXPECT_EQ(notas().size(), 2);
}

TEST_F(GeracaoDemonstrativoTest, CommandWritesAMonthOfStatements) {
    // The program sits beside the test binary, and the test is skipped when it is not there.
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/velmora-admin");
    if (!QFileInfo::exists(programa))
        GTEST_SKIP() << "velmora-admin is not built";
    db.connection().close(); // the embedded engine lets one program at a time open the file
    const QStringList base = {"statement", db.path(), "--firm",  "EMP1", "--service",
                              "PB01",      "--from",  "03/2019", "--to", "04/2019"};
    const QString pdf = saida.filePath("um.pdf");
    struct Caso {
        QStringList argumentos;
        int codigo;
        const char* saida;
    };
    // The first six cases must exit with code 2, and only that code is checked: --pdf with no
    // customer, --email with --pdf, two month values, a long firm code and an unknown service. A
    // single customer with --pdf exits 0 and names its file. All customers by e-mail with
    // --invoices writes the PDF, the request and two invoices. Adding C8 exits 1 and lists C8 as
    // refused because PB01 is not in its price table.
    const Caso casos[] = {
        {{"--pdf", pdf}, 2, ""},
        {{"--email", "--pdf", pdf}, 2, ""},
        {{"--pdf", pdf, "--customer", "C7", "--from", "14/2019"}, 2, ""},
        {{"--pdf", pdf, "--customer", "C7", "--from", "01/1999"}, 2, ""},
        {{"--pdf", pdf, "--customer", "C7", "--firm", "EMPRESA-DE-NOME-LONGO"}, 2, ""},
        {{"--pdf", pdf, "--customer", "C7", "--service", "PB012"}, 2, ""},
        {{"--pdf", pdf, "--customer", "C7"},
         0,
         "C7: %1\n1 demonstrativo(s) gravado(s), 0 recusado(s), 0 nota(s) fiscal(is) gerada(s).\n"},
        {{"--email", "--program-dir", saida.path(), "--invoices"},
         0,
         "C7: %2 + %3\n1 demonstrativo(s) gravado(s), 0 recusado(s), 2 nota(s) fiscal(is) gerada(s).\n"},
        {{"--email", "--program-dir", saida.path(), "--customer", "C7", "--customer", "C8"},
         1,
         "C7: %2 + %3\n1 demonstrativo(s) gravado(s), 1 recusado(s), 0 nota(s) fiscal(is) gerada(s).\n"
         "  C8: o serviço PB01 não está na tabela de preços do cliente.\n"},
    };
    const QString arquivoPdf = QDir::toNativeSeparators(QDir(pastaPdf()).filePath(arquivo() + ".pdf"));
    const QString cfe = QDir::toNativeSeparators(QDir(caixa()).filePath(arquivo() + ".cfe"));
    // %1 is the --pdf file, and %2 and %3 are the PDF and request that the e-mail mode writes, all
    // with native separators.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(' ').toStdString());
        QProcess p;
        p.start(programa, base + c.argumentos);
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), c.codigo) << p.readAllStandardError().toStdString();
        if (c.codigo != 2) {
            EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
                      u8(c.saida)
                          .replace("%1", QDir::toNativeSeparators(pdf))
                          .replace("%2", arquivoPdf)
                          .replace("%3", cfe));
        }
    }
    // The single-customer --pdf case left a real statement in that file.
    EXPECT_TRUE(textoDoPdf(pdf).contains("TOTAL GERAL:"));
    // A firm code that names none: the firms of the register are listed.
    QProcess firma;
    // An unknown firm code exits with 2 and lists the register's firms on standard error.
    firma.start(programa, base + QStringList{"--pdf", pdf, "--customer", "C7", "--firm", "NOPE"});
    ASSERT_TRUE(firma.waitForFinished(120000));
    EXPECT_EQ(firma.exitCode(), 2);
    const QString erro = QString::fromUtf8(firma.readAllStandardError());
    EXPECT_TRUE(erro.contains(u8("Empresa não encontrada: NOPE")) && erro.contains("EMP1 ("))
        << erro.toStdString();
    // Reopened for the count: only the --invoices case made invoices, two of them.
    db.connection().open();
    EXPECT_EQ(notas().size(), 2);
}

// Whatever the register holds, each field of the request stays on its line: a line break in a name
// or an address cannot add recipients. A path that would break its line is refused.
TEST_F(GeracaoDemonstrativoTest, LineBreaksInTheRegisterStayInsideTheirFields) {
    // A search name with CR LF before a header-like text, and a contact address with LF before
    // another header; each must stay inside its own field.
    executa(u8("update CAD_PESSOA set NM_PESQUISA = 'Gráfica' || ascii_char(13) || ascii_char(10) || "
               "'Para: x@fora.com' where ID_PESSOA = 7007"));
    executa(
        QStringLiteral("update CAD_CONTATO_PESSOA set NM_E_MAIL = 'compras@alfa.com.br' || ascii_char(10) || "
                       "'Cco: espiao@fora.com' where ID_PESSOA = 7007"));
    pedido.saida = SaidaDemonstrativo::Email;
    const ResultadoDemonstrativo r = produzDemonstrativo(db.connection(), dialogs, pedido);
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    QFile f(r.cfe);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList l = QString::fromLocal8Bit(f.readAll()).split('\n');
    // Six fields plus the empty item after the final line break, so no line was added.
    ASSERT_EQ(l.size(), 7) << l.join('|').toStdString();
    const char* const inicio[] = {"De: ", "Para: ", "Cco: ", "Assunto: ", "Corpo: ", "Anexo: "};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(l[i].startsWith(u8(inicio[i]))) << l[i].toStdString();
    // Each break becomes a space: the LF in the address leaves one, and the CR LF in the name
    // leaves two.
    EXPECT_EQ(l[1], u8("Para: compras@alfa.com.br Cco: espiao@fora.com"));
    EXPECT_TRUE(l[3].contains(u8("C7 - Gráfica  Para: x@fora.com - 21-02-2019"))) << l[3].toStdString();
    // mid(7) drops the seven characters of the Anexo label, leaving a path that must exist.
    EXPECT_TRUE(QFileInfo::exists(l[5].mid(7))) << l[5].toStdString();
    EXPECT_TRUE(l[6].isEmpty());

    QString erro;
    // A path holding a line break is refused with a message about it, and no file is created.
    EXPECT_FALSE(gravaPedidoEmail(saida.filePath("x.cfe"), "a", "b", "c", "d", "e", "/tmp/a\nCco: z", &erro));
    EXPECT_TRUE(erro.contains(u8("quebra de linha"))) << erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(saida.filePath("x.cfe")));
}

// A run stopped dead once its invoices are written, before any file, and run again: the invoices of
// the stopped run were never committed, the second run makes them, a third finds them.
TEST_F(GeracaoDemonstrativoTest, ARunStoppedDeadAfterItsInvoicesMakesThemOnceWhenRunAgain) {
    const QString programa = QCoreApplication::applicationDirPath() + QStringLiteral("/velmora-admin");
    if (!QFileInfo::exists(programa))
        GTEST_SKIP() << "velmora-admin is not built";
    db.connection().close();
    const QStringList argumentos = {"statement", db.path(),       "--firm",     "EMP1",      "--service",
                                    "PB01",      "--from",        "03/2019",    "--to",      "04/2019",
                                    "--email",   "--program-dir", saida.path(), "--invoices"};
    // roda runs the program once and returns its exit code and standard output. Only the stopped
    // run gets the stop variable in its environment.
    const auto roda = [&](bool parada) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (parada)
            env.insert("VELMORA_TESTE_PARADA", "notas");
        p.setProcessEnvironment(env);
        p.start(programa, argumentos);
        EXPECT_TRUE(p.waitForFinished(120000));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
    };
    const auto parada = roda(true);
    // The stopped run leaves no invoice and no outbox behind.
    EXPECT_EQ(parada.first, 137);
    db.connection().open();
    EXPECT_TRUE(notas().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(caixa()));
    // Closed again before the next run, since the program opens the database file itself.
    db.connection().close();

    const auto segunda = roda(false);
    EXPECT_EQ(segunda.first, 0);
    EXPECT_TRUE(
        segunda.second.contains(u8("1 demonstrativo(s) gravado(s), 0 recusado(s), 2 nota(s) fiscal(is) "
                                   "gerada(s).")))
        << segunda.second.toStdString();
    const auto terceira = roda(false);
    EXPECT_EQ(terceira.first, 0);
    EXPECT_TRUE(
        terceira.second.contains(u8("0 nota(s) fiscal(is) gerada(s).\n2 nota(s) fiscal(is) já existia(m) "
                                    "para a competência e não foi(ram) gerada(s) novamente.")))
        << terceira.second.toStdString();
    db.connection().open();
    EXPECT_EQ(notas().size(), 2);
}

TEST(NomeDeArquivo, ReplacesWhatAFileNameCannotHold) {
    // Slash, colon, double quote, angle brackets, bar, backslash, star and question mark each
    // become a dash, while spaces stay. "S/A:" gives "S-A-", "<a>|b" gives "-a--b", and "*?" gives
    // "--".
    EXPECT_EQ(nomeDeArquivo(u8(R"(Gráfica Alfa S/A: "1" <a>|b\c*?)")), u8("Gráfica Alfa S-A- -1- -a--b-c--"));
}

} // namespace
