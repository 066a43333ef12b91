/*
 * Tests for the customer print layouts without the GUI. They cover postal-code formatting, address
 * lines, the envelope models, the two-fold sheet, the letter-size label sheet, PDF output, and
 * reports fed from a test database. Each layout is built by constructing a report object and
 * calling prepara(). That call returns a PageModel whose texts, element rectangles and images the
 * tests check, and PageRenderer writes the same model to PDF. The database fixture seeds a fresh
 * TestDatabase through a single transaction, and every later query and report in those tests goes
 * through that transaction.
 */
#include "ReportTestSupport.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "reports/EnderecoImpressao.h"
#include "reports/ParametrosRelatorio.h"
#include "reports/TfrmImpressaoEtiquetaPessoa.h"
#include "reports/TfrmRelCadastroPessoas.h"
#include "reports/TfrmRelFortesPadrao.h"
#include "reports/TfrmRelatorioImpressaoEnvelope2Dobras.h"
#include "reports/TfrmRelatorioImpressaoEnvelopeNovo.h"
#include "support/TestDatabase.h"

#include <QBuffer>
#include <QRegularExpression>

using report::PageModel;

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

// Every field is filled, so each line of every layout appears.
EnderecoImpressao endereco() {
    EnderecoImpressao e;
    e.nome = u8("Gráfica Aurora Ltda");
    e.contato = u8("Joana Prado");
    e.logradouro = u8("Rua das Flores");
    e.numero = QStringLiteral("120");
    e.complemento = QStringLiteral("Sala 4");
    e.bairro = QStringLiteral("Centro");
    e.cidade = QStringLiteral("Campinas");
    e.estado = QStringLiteral("SP");
    e.cep = QStringLiteral("13010-000");
    return e;
}

// Runs a statement that returns no rows on `tr`; nothing is committed, so the rows are visible
// only through that transaction.
void sql(Transaction& tr, const QString& text) {
    Statement st(tr, text);
    st.execute();
    st.close();
}

} // namespace

TEST(ImpressaoEndereco, PostalCodeAndAddressBlockLines) {
    // Only input of exactly 8 characters gains a hyphen; seven or nine characters, an already
    // hyphenated value and an empty string all come back unchanged.
    EXPECT_EQ(FormataCEP(QStringLiteral("12345678")), QStringLiteral("12345-678"));
    for (const char* igual : {"1234567", "12345-678", "", "123456789"})
        EXPECT_EQ(FormataCEP(QString::fromUtf8(igual)), QString::fromUtf8(igual));

    EnderecoImpressao e = endereco();
    EXPECT_EQ(e.linhaLogradouro(), u8("Rua das Flores, N° 120"));
    EXPECT_EQ(e.linhaBairro(), QStringLiteral("Sala 4 - Centro"));
    EXPECT_EQ(e.linhaCidadeEnvelope(), QStringLiteral("Campinas - SP"));
    EXPECT_EQ(e.linhaCidadeEtiqueta(), QStringLiteral("13010-000 - Campinas - SP"));
    // Saved without its hyphen, the postal code still prints with it.
    e.cep = QStringLiteral("13010000");
    // The label's city line formats the stored code itself, so a hyphen-less value still prints as
    // 13010-000.
    EXPECT_EQ(e.linhaCidadeEtiqueta(), QStringLiteral("13010-000 - Campinas - SP"));
    e.numero.clear();
    e.complemento = QStringLiteral("  ");
    // An empty number drops the ", N° ..." part, and a whitespace-only complement counts as empty,
    // so " - " is dropped too.
    EXPECT_EQ(e.linhaLogradouro(), u8("Rua das Flores"));
    EXPECT_EQ(e.linhaBairro(), QStringLiteral("Centro"));
}

class ImpressaoCliente : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }
};

TEST_F(ImpressaoCliente, EnvelopeModelsPlaceTheirLinesAndCaption) {
    // Only where the logo is placed is checked: it always gets a 48.9 × 34.8 box, whatever the
    // model.
    QImage logo(200, 140, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    // Models 0 and 3 share one set of positions, as do 1 and 4; the pairs differ only in the
    // caption. `modelo % 3 == 1` picks the lower block for models 1 and 4, since 4 % 3 = 1.
    const struct {
        int modelo;
        const char* legenda;
        double topo, esquerda, legendaEsquerda, logoTopo, logoEsquerda;
    } casos[] = {
        {0, "Destinatário:", 70.6, 165.4, 138.9, 61.7, 79.4},
        {1, "Destinatário:", 172.9, 168.9, 146.0, 164.5, 91.7},
        {3, "Remetente:", 70.6, 165.4, 138.9, 61.7, 79.4},
        {4, "Remetente:", 172.9, 168.9, 146.0, 164.5, 91.7},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        TfrmRelatorioImpressaoEnvelopeNovo r(endereco(), c.modelo, true, logo);
        const PageModel m = r.prepara();
        ASSERT_EQ(m.pageCount(), 1);
        EXPECT_EQ(m.layout.orientation(), QPageLayout::Landscape);
        // The title is the same for every model, the sender models included.
        EXPECT_EQ(m.title, u8("Impressão do Envelope de Destinatário"));
        esperaPosicao(m, u8(c.legenda), c.legendaEsquerda, c.topo);
        EXPECT_TRUE(m.findText(u8(c.legenda))->rect.isValid());
        esperaPosicao(m, u8("Gráfica Aurora Ltda"), c.esquerda, c.topo);
        esperaPosicao(m, QStringLiteral("A/C:"), c.esquerda, c.topo + (c.modelo % 3 == 1 ? 4.4 : 4.4));
        // The contact name sits 8 mm right of the block's left edge, on the same top as "A/C:".
        esperaPosicao(m, u8("Joana Prado"), c.esquerda + 8, m.findText(QStringLiteral("A/C:"))->rect.top());
        esperaPosicao(m, u8("Rua das Flores, N° 120"), c.esquerda, c.modelo % 3 == 1 ? 182.1 : 79.4);
        esperaPosicao(m, QStringLiteral("Sala 4 - Centro"), c.esquerda, c.modelo % 3 == 1 ? 186.5 : 83.8);
        esperaPosicao(m, QStringLiteral("Campinas - SP"), c.esquerda, c.modelo % 3 == 1 ? 191.4 : 88.2);
        esperaPosicao(m, QStringLiteral("13010-000"), c.esquerda, c.modelo % 3 == 1 ? 195.8 : 92.6);
        ASSERT_EQ(m.images.size(), 1u);
        const auto& els = m.pages[0].elements;
        const auto img = std::find_if(els.begin(), els.end(), [](const report::PageElement& e) {
            return e.kind == report::PageElement::Kind::Image;
        });
        ASSERT_NE(img, els.end());
        EXPECT_NEAR(img->rect.left(), c.logoEsquerda, 0.05);
        EXPECT_NEAR(img->rect.top(), c.logoTopo, 0.05);
        EXPECT_NEAR(img->rect.width(), 48.9, 0.05);
        EXPECT_NEAR(img->rect.height(), 34.8, 0.05);
    }
}

TEST_F(ImpressaoCliente, EnvelopeWithoutContactOrLogoBox) {
    EnderecoImpressao e = endereco();
    e.contato = QStringLiteral("   ");
    // A whitespace-only contact removes the A/C line, and passing false drops the logo even though
    // an image is given.
    TfrmRelatorioImpressaoEnvelopeNovo r(e, 1, false, QImage(10, 10, QImage::Format_RGB32));
    const PageModel m = r.prepara();
    EXPECT_FALSE(m.findText(QStringLiteral("A/C:")));
    EXPECT_TRUE(m.images.empty());
}

TEST_F(ImpressaoCliente, TwoFoldSheet) {
    TfrmRelatorioImpressaoEnvelope2Dobras r(endereco());
    const PageModel m = r.prepara();
    EXPECT_EQ(m.layout.orientation(), QPageLayout::Portrait);
    esperaPosicao(m, u8("Destinatário:"), 57.8, 54.2);
    esperaPosicao(m, u8("Gráfica Aurora Ltda"), 82.0, 54.2);
    esperaPosicao(m, u8("Joana Prado"), 90.0, 58.6);
    esperaPosicao(m, QStringLiteral("13010-000"), 82.0, 76.2);
    esperaPosicao(m, QStringLiteral("Dobrar aqui"), 82.0, 98.3);
    const auto& els = m.pages[0].elements;
    // The fold line spans 0 to 200 mm at 94.8 mm, just above the "Dobrar aqui" text at 98.3 mm.
    const auto linha = std::find_if(els.begin(), els.end(), [](const report::PageElement& e) {
        return e.kind == report::PageElement::Kind::Line;
    });
    ASSERT_NE(linha, els.end());
    EXPECT_NEAR(linha->rect.top(), 94.8, 0.01);
    EXPECT_NEAR(linha->rect.left(), 0, 0.01);
    EXPECT_NEAR(linha->rect.right(), 200, 0.01);
}

TEST_F(ImpressaoCliente, LabelSlotsOnALetterSheet) {
    // `saltar` is the number of slots skipped before the label. Slots 0 to 9 run down the first
    // column in steps of about 25.4 mm, so slot 9 sits at 2.6 + 9 × 25.43 ≈ 231.5. Slots 10 to 19
    // repeat the rows in the second column at 113.8 mm, while 25 and -1 land on slot 0.
    const struct {
        int saltar;
        double nome, ac, cidade, esquerda, contato;
    } casos[] = {
        {0, 2.6, 7.5, 21.2, 6.2, 14.6},          {3, 78.9, 82.9, 95.7, 7.1, 15.4},
        {9, 231.5, 235.5, 248.3, 7.1, 15.4},     {10, 2.6, 7.5, 21.2, 113.8, 122.1},
        {19, 231.5, 235.5, 248.3, 113.8, 122.1}, {25, 2.6, 7.5, 21.2, 6.2, 14.6},
        {-1, 2.6, 7.5, 21.2, 6.2, 14.6},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.saltar);
        TfrmImpressaoEtiquetaPessoa r(endereco(), c.saltar);
        const PageModel m = r.prepara();
        ASSERT_EQ(m.pageCount(), 1);
        esperaPosicao(m, u8("Gráfica Aurora Ltda"), c.esquerda, c.nome);
        esperaPosicao(m, QStringLiteral("A/C:"), c.esquerda, c.ac);
        esperaPosicao(m, u8("Joana Prado"), c.contato, c.ac);
        esperaPosicao(m, QStringLiteral("13010-000 - Campinas - SP"), c.esquerda, c.cidade);
    }
    TfrmImpressaoEtiquetaPessoa r(endereco(), 0);
    const PageModel m = r.prepara();
    // The sheet is letter size (215.9 × 279.4 mm) with a 12.7 mm top margin.
    const QSizeF folha = m.layout.fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(folha.width(), 215.9, 0.05);
    EXPECT_NEAR(folha.height(), 279.4, 0.05);
    EXPECT_NEAR(m.layout.margins().top(), 12.7, 0.01);
    EXPECT_NEAR(m.layout.margins().left(), 3.77, 0.01);

    EnderecoImpressao semContato = endereco();
    semContato.contato.clear();
    const PageModel s = TfrmImpressaoEtiquetaPessoa(semContato, 0).prepara();
    EXPECT_FALSE(s.findText(QStringLiteral("A/C:")));
    // Without a contact, neither "A/C:" nor the contact text is drawn, leaving four texts on the
    // label.
    EXPECT_EQ(s.texts(0).size(), 4);
}

TEST_F(ImpressaoCliente, LabelAndEnvelopePdfs) {
    QTemporaryDir dir;
    const QString etiqueta = dir.filePath(QStringLiteral("etiqueta.pdf"));
    ASSERT_TRUE(
        report::PageRenderer(TfrmImpressaoEtiquetaPessoa(endereco(), 13).prepara()).writePdf(etiqueta));
    // 612 × 792 points is letter size, as reported by the PDF info tool.
    EXPECT_TRUE(infoDoPdf(etiqueta).contains(QStringLiteral("612 x 792 pts (letter)")))
        << infoDoPdf(etiqueta).toStdString();
    EXPECT_TRUE(textoDoPdf(etiqueta).contains(u8("Rua das Flores, N° 120")));
    const QString envelope = dir.filePath(QStringLiteral("envelope.pdf"));
    // Even with the logo flag off and a null image, model 4 still writes the sender caption and
    // the A/C line into the PDF.
    ASSERT_TRUE(report::PageRenderer(TfrmRelatorioImpressaoEnvelopeNovo(endereco(), 4, false, {}).prepara())
                    .writePdf(envelope));
    const QString texto = textoDoPdf(envelope);
    EXPECT_TRUE(texto.contains(QStringLiteral("Remetente:")));
    EXPECT_TRUE(texto.contains(QStringLiteral("A/C:")));
}

class ImpressaoClienteBanco : public ImpressaoCliente {
protected:
    TestDatabase db;
    // `db` is declared before `tr`, so the database exists before the transaction is opened on it
    // and outlives it.
    Transaction tr{db.connection()};

    void SetUp() override {
        ImpressaoCliente::SetUp();
        sql(tr, QStringLiteral(
                    "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')"));
        // The long observation text is used later to check that the customer sheet wraps it onto
        // several lines.
        sql(tr,
            u8("insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, TP_PESSOA, "
               "NO_CNPJ_CPF, NO_DIA_FECHA, TX_OBS_PESSOA) values (7, 'Aurora', 'AUR', 'Gráfica Aurora Ltda', "
               "'S', 'J', "
               "'11222333000181', 1, 'Atende das 8h às 17h; portaria exige crachá para técnicos de "
               "manutenção "
               "das impressoras e copiadoras instaladas nos três andares; faturas seguem por e-mail ao "
               "financeiro até o quinto dia útil.')"));
        // The first contact holds the main phone and e-mail; the second, below, is the billing
        // contact with the main fax.
        sql(tr, QStringLiteral(
                    "insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, NO_FONE, "
                    "NM_E_MAIL, ST_FONE_PRINCIPAL, ST_EMAIL_PRINCIPAL, ST_CONTATO_COBRANCA) values "
                    "(1, 7, 'Joana', '(19) 3232-1000', 'joana@aurora.com.br', 'S', 'S', 'N')"));
        sql(tr, QStringLiteral(
                    "insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, NO_FONE, "
                    "ST_FAX_PRINCIPAL, ST_CONTATO_COBRANCA) values (2, 7, 'Financeiro', '(19) 3232-1001', "
                    "'S', 'S')"));
        // Two addresses for customer 7 in city 1. Address 1 gets postal code 13010001 and street
        // "Rua 1", and i = 2 yields 13010002 and "Rua 2", which print as 13010-001 and 13010-002.
        for (int i = 1; i <= 2; ++i)
            sql(tr,
                QStringLiteral("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, "
                               "NM_LOGRADOURO, DS_NUMERO, NM_BAIRRO, CD_SEDE) values (%1, 7, 1, '1301000%1', "
                               "'Rua %1', '%10', 'Centro', '0%1')")
                    .arg(i));
    }
};

// Labels for every customer of a filter in one print: each with its correspondence address (or its
// first), from the slot chosen on, 20 to a sheet.
TEST_F(ImpressaoClienteBanco, LabelsForEveryCustomerOfAFilter) {
    // Marking address 2 as correspondence makes customer 7's label use "Rua 2" instead of its
    // first address.
    sql(tr, QStringLiteral("update CAD_END_PESSOA set ST_CORRESP = 'S' where ID_END_PESSOA = 2"));
    sql(tr, QStringLiteral(
                "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (2, 'Jundiaí', 'SP')"));
    sql(tr, QStringLiteral("insert into TAB_ST_CLIENTE (ID_ST_CLIENTE, DS_ST_CLIENTE) values (1, 'Ativo')"));
    sql(tr, QStringLiteral("update CAD_PESSOA set ID_ST_CLIENTE = 1 where ID_PESSOA = 7"));
    // Adds 24 clients, ids 101 to 124, each with one address in city 2 and search codes
    // zero-padded to two digits (Z01 to Z24).
    for (int i = 1; i <= 24; ++i) {
        sql(tr, QStringLiteral(
                    "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_CLIENTE, "
                    "NO_DIA_FECHA) values (%1, 'Z%2', 'Z%2', 'Cliente %2', 'S', 30)")
                    .arg(100 + i)
                    .arg(i, 2, 10, QChar(u'0')));
        sql(tr, QStringLiteral("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, "
                               "NM_LOGRADOURO, CD_SEDE) values (%1, %1, 2, '13200000', 'Av. %1', '01')")
                    .arg(100 + i));
    }
    // Only customer 7 has status 1, so that filter returns one entry; filtering on city 2 returns
    // the 24 new clients; an unmatched value in the second field returns none.
    const QList<EnderecoImpressao> ativos = enderecosEtiquetas(tr, {1, {}, {}});
    ASSERT_EQ(ativos.size(), 1);
    EXPECT_EQ(ativos[0].nome, u8("Gráfica Aurora Ltda"));
    EXPECT_EQ(ativos[0].logradouro, QStringLiteral("Rua 2")); // the correspondence address
    EXPECT_EQ(enderecosEtiquetas(tr, {{}, {}, 2}).size(), 24);
    EXPECT_TRUE(enderecosEtiquetas(tr, {{}, 999, {}}).isEmpty());

    // 25 labels from slot 10: 10 on the first sheet (second column), 15 on the next.
    const QList<EnderecoImpressao> todos = enderecosEtiquetas(tr, {});
    ASSERT_EQ(todos.size(), 25);
    // Starting at slot 10, the first sheet has room for slots 10 to 19, i.e. 10 labels. Those are
    // customer 7's label and 9 of the city-2 clients, and the remaining 15 go to the second sheet.
    const PageModel m = TfrmImpressaoEtiquetaPessoa(todos, 10).prepara();
    ASSERT_EQ(m.pageCount(), 2);
    EXPECT_EQ(m.texts(0).count(u8("13200-000 - Jundiaí - SP")), 9);
    EXPECT_TRUE(m.texts(0).contains(u8("13010-002 - Campinas - SP")));
    EXPECT_EQ(m.texts(1).count(u8("13200-000 - Jundiaí - SP")), 15);
    EXPECT_TRUE(m.texts(1).contains(QStringLiteral("Cliente 24")));
}

TEST_F(ImpressaoClienteBanco, CustomerSheetDocumentsContactsAndAddresses) {
    // Fourteen digits are formatted as a CNPJ and eleven as a CPF with an RG label; any other
    // length keeps the generic label.
    EXPECT_EQ(TfrmRelCadastroPessoas::documento(QStringLiteral("11222333000181")).numero,
              QStringLiteral("11.222.333/0001-81"));
    const auto cpf = TfrmRelCadastroPessoas::documento(QStringLiteral("12345678909"));
    EXPECT_EQ(cpf.rotuloNumero, QStringLiteral("CPF:"));
    EXPECT_EQ(cpf.rotuloInscricao, QStringLiteral("RG:"));
    EXPECT_EQ(cpf.numero, QStringLiteral("123.456.789-09"));
    EXPECT_EQ(TfrmRelCadastroPessoas::documento(QStringLiteral("123")).rotuloNumero,
              QStringLiteral("CNPJ/ CPF:"));

    TfrmRelCadastroPessoas r(
        tr, 7, {QStringLiteral("J"), QStringLiteral("11222333000181"), QStringLiteral("123.456")}, {});
    const PageModel m = r.prepara();
    ASSERT_EQ(m.pageCount(), 1);
    const QStringList t = m.texts(0);
    for (const char* esperado : {"Cadastro da Pessoa", "AUR", "Pessoa Jurídica", "Gráfica Aurora Ltda",
                                 "CNPJ:", "11.222.333/0001-81", "Inscr.Est.:", "123.456", "(19) 3232-1000",
                                 "(19) 3232-1001", "joana@aurora.com.br", "Financeiro", "Rua 1", "Rua 2",
                                 "13010-001", "13010-002", "Campinas", "DADOS ADICIONAIS"})
        EXPECT_TRUE(t.contains(u8(esperado))) << esperado;
    // Addresses are listed in id order, so "Rua 1" comes above "Rua 2".
    EXPECT_LT(m.findText(QStringLiteral("Rua 1"))->rect.top(),
              m.findText(QStringLiteral("Rua 2"))->rect.top());
    const report::PageElement* obs = nullptr;
    for (const auto& e : m.pages[0].elements)
        if (e.text.startsWith(u8("Atende das 8h")))
            obs = &e;
    ASSERT_TRUE(obs);
    EXPECT_TRUE(obs->wordWrap);
    // A height above 6 shows the long observation wrapped onto at least two lines.
    EXPECT_GT(obs->rect.height(), 6); // two lines at least
}

TEST_F(ImpressaoClienteBanco, BaseHeaderAndFooterFromTheParameterRow) {
    TfrmRelFortesPadrao r(tr, u8("Velmora Serviços de Impressão"));
    r.setTitulo(u8("Tabela de Preços"));
    // A fixed clock makes the printed date and time predictable; the text keeps hours and minutes
    // and drops the seconds.
    r.RLReport1.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(9, 7, 59)); };
    report::DataBand& d = r.RLReport1.addData(nullptr);
    d.detail.height = 200;
    d.detail.addText(0, 0, QStringLiteral("corpo"));
    // The 200-unit detail plus the 100-unit summary do not fit on one page, so the summary moves
    // to page 2; the header and footer texts must repeat on both pages.
    r.RLReport1.summary.height = 100; // goes to a second page
    r.RLReport1.summary.addText(0, 0, QStringLiteral("fim"));
    const PageModel m = r.prepara();
    ASSERT_EQ(m.pageCount(), 2);
    EXPECT_EQ(m.title, u8("Tabela de Preços"));
    for (int p = 0; p < 2; ++p) {
        const QStringList t = m.texts(p);
        EXPECT_TRUE(t.contains(u8("Tabela de Preços")));
        EXPECT_TRUE(t.contains(u8("Velmora Serviços de Impressão")));
        EXPECT_TRUE(t.contains(QStringLiteral("13/12/2026 09:07")));
        EXPECT_TRUE(t.contains(QString::number(p + 1)));
        EXPECT_TRUE(t.contains(u8("Página:")));
    }
    // The fresh database has no logo, so no image is placed.
    EXPECT_TRUE(m.images.empty()); // no logo in the parameter row

    // The company name and logo come from the parameter row when the report prints.
    sql(tr, u8("update TAB_PARAMETRO set NM_EMPRESA = 'Aurora Serviços'"));
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "JPEG");
    Statement st(tr, QStringLiteral("update TAB_PARAMETRO set LOGO_EMPRESA = :logo"));
    st.setParam(QStringLiteral("logo"), jpeg);
    st.execute();
    st.close();
    // The same report object is prepared again and picks up the new name and logo, so the
    // parameter row is read at each prepara() call.
    const PageModel depois = r.prepara();
    EXPECT_TRUE(depois.texts(0).contains(u8("Aurora Serviços")));
    ASSERT_EQ(depois.images.size(), 1u);
    // The logo is stored as JPEG bytes and comes back with its 60 × 30 size.
    EXPECT_EQ(depois.images[0].size(), QSize(60, 30));

    // The footer of the reports without a base: the same sources.
    report::Report q;
    // Sharing the fixed clock lets the footer's date text match the one checked above.
    q.clock = r.RLReport1.clock;
    const ParametrosRelatorio p = ParametrosRelatorio::le(tr, u8("Velmora Serviços de Impressão"));
    EXPECT_FALSE(p.logo.isNull());
    montaRodapePadrao(q, p);
    const QStringList rodape = q.prepare().texts(0);
    // Both the name passed to le() and the company name from the parameter row appear in the
    // footer.
    EXPECT_EQ(rodape, (QStringList{"Data:", "13/12/2026 09:07", u8("Página"), "1",
                                   u8("Velmora Serviços de Impressão"), u8("Aurora Serviços")}));
}
