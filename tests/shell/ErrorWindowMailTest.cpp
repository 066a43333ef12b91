/*
 * Tests the parts of the support e-mail that need no window. readSupportMailParameters reads the
 * company data and the module letters from the TAB_PARAMETRO row through a transaction.
 * supportMailBody builds the fixed CRLF text from a SupportMail, and supportMailLink wraps that
 * text into a mailto URL, which the test decodes back to the same body.
 */
#include <gtest/gtest.h>

#include "db/Statement.h"
#include "db/Transaction.h"
#include "shell/ErrorReportMail.h"
#include "support/TestDatabase.h"

#include <QUrlQuery>

TEST(SupportMail, ModuleLettersFollowTheParameterRowsSwitches) {
    TestDatabase db;
    Transaction tr(db.connection());
    // The shipped row has only the services switch on, which gives the single letter B.
    const SupportMailParameters shipped = readSupportMailParameters(tr);
    EXPECT_EQ(shipped.nmEmpresa, "Velmora Serviços de Impressão");
    EXPECT_EQ(shipped.modulos, "B"); // services only

    // Only commerce and pre-dated carry an upper-case 'S'. Services has 's' and stock is null, so
    // neither counts.
    executeImmediate(
        tr, "update TAB_PARAMETRO set ATIVO_COMERCIO = 'S', ATIVO_SERVICOS = 's', ATIVO_ESTOQUE = null, "
            "ATIVO_PRE_DATADO = 'S', NM_CONTATO = 'Ana', NO_FONE = '1133334444'");
    const SupportMailParameters changed = readSupportMailParameters(tr);
    EXPECT_EQ(changed.modulos, "AG"); // only an upper-case S switches a module on
    EXPECT_EQ(changed.nmContato, "Ana");
    EXPECT_EQ(changed.noFone, "1133334444");

    executeImmediate(
        tr, "update TAB_PARAMETRO set ATIVO_COMERCIO = 'S', ATIVO_SERVICOS = 'S', ATIVO_ESTOQUE = 'S', "
            "ATIVO_MONTAGEM = 'S', ATIVO_FINANCEIRO = 'S', ATIVO_CONTAS_CORRENTES = 'S', "
            "ATIVO_PRE_DATADO = 'S'");
    // With all seven switches on, the letters run A to G in the order the switches are listed
    // here: commerce A, services B, through pre-dated G.
    EXPECT_EQ(readSupportMailParameters(tr).modulos, "ABCDEFG");

    // Without a parameter row the read still succeeds and gives an empty company name.
    executeImmediate(tr, "delete from TAB_PARAMETRO");
    EXPECT_EQ(readSupportMailParameters(tr).nmEmpresa, "");
}

TEST(SupportMail, BodyAndLinkCarryTheReportIntact) {
    SupportMail mail;
    mail.parameters = {"Gráfica Exemplo", "12345678000195", "Ana", "1133334444", "ana@exemplo.com.br", "BE"};
    mail.atualizacao = "05/03/2026 10:20:30";
    // agora supplies the Data and Hora lines. capturaGravada supplies the image file's stamp:
    // 09/03/2026 14:05:03 becomes 09032026140503.
    mail.agora = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7));
    mail.usuario = "admin";
    mail.mmErro = "Registro já cadastrado.";
    mail.mmSolucao =
        "Inclusão / Alteração não Permitida\nAltere o conteúdo deste campo ou cancele a operação.";
    mail.errooriginal = "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_12\" on table \"CAD_PESSOA\"\n"
                        "Problematic key value is (\"ID_PESSOA\" = 1) & 50% #2";
    mail.capturaGravada = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 3));
    mail.comentarios = "Estava salvando o cliente";

    const QString body = supportMailBody(mail);
    // Each of the three section headings is indented by 32 spaces.
    const QString heading(32, u' ');
    const QString expected = heading +
                             "Dados do Cliente\r\n\r\n"
                             "Cliente:  Gráfica Exemplo\r\n"
                             "CNPJ/CPF: 12345678000195\r\n"
                             "Contato:  Ana\r\n"
                             "Telefone: 1133334444\r\n"
                             "e-mail:   ana@exemplo.com.br\r\n\r\n" +
                             heading +
                             "Dados do Aplicativo\r\n\r\n"
                             "Aplicativo: Velmora Serviço \r\n"
                             "Atualização: 05/03/2026 10:20:30\r\n"
                             "Módulos Opcionais: BE\r\n"
                             "\r\n\r\n" +
                             heading +
                             "Dados da Ocorrência\r\n\r\n"
                             "Data: 09/03/2026\r\n"
                             "Hora: 14:05:07\r\n"
                             "Usuário: admin\r\n\r\n"
                             "Motivo do Aviso:\r\n Registro já cadastrado.\r\n\r\n"
                             "Instruções ao Usuário: \r\n Inclusão / Alteração não Permitida\r\n"
                             "Altere o conteúdo deste campo ou cancele a operação.\r\n\r\n"
                             "Ocorrencia: \r\n violation of PRIMARY or UNIQUE KEY constraint \"INTEG_12\" on "
                             "table \"CAD_PESSOA\"\r\n"
                             "Problematic key value is (\"ID_PESSOA\" = 1) & 50% #2\r\n\r\n"
                             "Arquivo de Imagem Gerado:\r\n Velmoraservico09032026140503.JPG\r\n\r\n"
                             "Comentários do Usuário: \r\n Estava salvando o cliente";
    // The comparison is exact, so any change to spacing, blank lines or CRLF ends breaks it.
    EXPECT_EQ(body, expected);

    const QUrl link = supportMailLink("suporte@velmora.com.br", body);
    ASSERT_TRUE(link.isValid());
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), "suporte@velmora.com.br");
    const QByteArray encoded = link.toEncoded();
    // The CRLF line ends must appear percent-encoded in the encoded link.
    EXPECT_TRUE(encoded.contains("%0D%0A")) << encoded.constData();
    // "&", "%" and "#" in the error text stay inside the body.
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded),
              "Solicitação de Suporte Técnico - Velmora Serviço");
    // The decoded body equals the original, so the "&", "%" and "#" in the error text neither
    // split the query nor begin a fragment.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), body);
    EXPECT_FALSE(link.hasFragment());
}
