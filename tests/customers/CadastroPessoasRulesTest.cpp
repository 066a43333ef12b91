/*
 * Checks the customer rules apart from the screens. Pure checks cover tax number checks and masks,
 * the closing-day range and the representative condition added to a where clause. Against a test
 * database the suite covers the duplicate-number query, the user's representative restriction, and
 * the defaults and save checks of the customer dataset. The database fixture inserts and commits a
 * customer and a supplier-only person with tax numbers. Its helper salva turns an Abort raised
 * while posting into the dialog text shown.
 */
#include "customers/CadastroPessoasRules.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace CadastroPessoasRules;

namespace {

// Executes a statement that returns no rows, then closes it.
void run(Transaction& tr, const QString& sql) {
    Statement st(tr, sql);
    st.execute();
    st.close();
}

qint64 number(Transaction& tr, const QString& sql) {
    Statement st(tr, sql);
    st.execute();
    // -99 stands for no row, so it cannot be taken for a count of zero.
    const qint64 n = st.fetch() ? st.asInt64(0) : -99;
    st.close();
    return n;
}

} // namespace

// Only accepted numbers get a mask: fourteen digits take the company mask and eleven the personal
// one. Empty text gets neither message nor mask, and a letter in a fourteen-digit entry fails as a
// wrong company number, not as a wrong count.
TEST(CadastroPessoasDocumento, DigitCountsCheckDigitsAndMasks) {
    const QString digitos = QString::fromUtf8("Número incorreto de dígitos !");
    const QString cnpj = QString::fromUtf8("Número do CNPJ incorreto !");
    const QString cpf = QString::fromUtf8("Número do CPF incorreto !");
    const struct {
        const char* texto;
        QString mensagem;
        const char* mascara;
    } casos[] = {
        {"", {}, ""},
        {"1122233300", digitos, ""},      // 10
        {"112223330001", digitos, ""},    // 12
        {"1122233300018", digitos, ""},   // 13
        {"112223330001811", digitos, ""}, // 15
        {"11222333000181", {}, "##.###.###/####-##;0; "},
        {"11222333000182", cnpj, ""},
        {"1122233300018a", cnpj, ""},
        {"52998224725", {}, "###.###.###-##;0; "},
        {"52998224726", cpf, ""},
        {"00000000191", {}, "###.###.###-##;0; "}, // first check digit from a remainder below 2
    };
    for (const auto& c : casos) {
        const VerificacaoDocumento v = VerificaDocumento(QLatin1String(c.texto));
        EXPECT_EQ(v.mensagem, c.mensagem) << c.texto;
        EXPECT_EQ(v.mascara, QLatin1String(c.mascara)) << c.texto;
    }
    // While typing, the mask admits fourteen bare digits.
    EXPECT_EQ(MascaraDigitacao(), "##############;0; ");
    // The duplicate message picks its wording from the kind of number passed.
    EXPECT_EQ(MensagemDuplicado("52998224725"), QString::fromUtf8("CPF já cadastrado !"));
    EXPECT_EQ(MensagemDuplicado("11222333000181"), QString::fromUtf8("CNPJ já cadastrado !"));
}

// Empty is accepted, and so are both "1" and "01"; zero, negatives and text are refused.
TEST(CadastroPessoasDiaFechamento, AcceptsUpTo27And30AndEmpty) {
    const std::pair<const char*, bool> casos[] = {{"", true},    {"1", true},   {"01", true},  {"27", true},
                                                  {"30", true},  {"0", false},  {"28", false}, {"29", false},
                                                  {"31", false}, {"-1", false}, {"x", false}};
    for (const auto& [texto, aceito] : casos)
        EXPECT_EQ(DiaFechamentoValido(QLatin1String(texto)), aceito) << texto;
}

// The condition is appended only when not already present, an empty condition leaves the clause
// alone, and an empty clause first becomes "where 0=0".
TEST(CadastroPessoasCondicao, AddedToTheWhereClauseOnce) {
    const QString c = " and id_representante = 5";
    EXPECT_EQ(AcrescentaCondicao("where ct_cliente ='S' ", c),
              "where ct_cliente ='S'  and id_representante = 5");
    EXPECT_EQ(AcrescentaCondicao("where ct_cliente ='S'  and id_representante = 5", c),
              "where ct_cliente ='S'  and id_representante = 5");
    EXPECT_EQ(AcrescentaCondicao("where x = 1", {}), "where x = 1");
    EXPECT_EQ(AcrescentaCondicao({}, c), "where 0=0 and id_representante = 5");
    // The customer id is written into the statement as a number.
    EXPECT_EQ(SqlEquipamentosInstalados(7), "select * from cad_pessoa_equip_inst where id_pessoa = 7");
    EXPECT_EQ(SqlEquipamentosPropostos(7), "select * from cad_pessoa_equip_prop where id_pessoa = 7");
}

class CadastroPessoasBanco : public ::testing::Test {
protected:
    void SetUp() override {
        // A customer and a supplier that is no customer, both with a tax number.
        run(tr,
            "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_CNPJ_CPF, CT_CLIENTE, "
            "NO_DIA_FECHA) values (1, 'Alfa', 'C1', 'Alfa Ltda', '11222333000181', 'S', 1)");
        run(tr,
            "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_CNPJ_CPF, CT_CLIENTE, "
            "CT_FORNECEDOR, NO_DIA_FECHA) values (2, 'Forn', 'F2', 'Fornecedor', '52998224725', 'N', 'S', "
            "1)");
        // Commits the two rows while keeping the transaction open for the tests.
        tr.commitRetaining();
    }

    // Posts the row as the save action does; the refusal's message, empty when it went through.
    QString salva(Dataset& ds) {
        dialogs.clear();
        try {
            ds.post();
        } catch (const Abort&) {
            return dialogs.texts().join('\n');
        }
        ds.applyUpdates();
        ds.commitUpdates();
        tr.commitRetaining();
        return {};
    }

    TestDatabase db;
    // Declared after db on purpose: members are built in declaration order, and this one needs
    // db's connection.
    Transaction tr{db.connection()};
    ScriptedDialogs dialogs;
    // Installs the scripted dialogs for every dialog call made while the fixture lives.
    Dialogs::Scope scope{dialogs};
};

// Checks that a row's own number is not a duplicate. A new row or another id does count the
// number, and so does a person who is only a supplier.
TEST_F(CadastroPessoasBanco, DuplicateNumberLeavesTheRowItselfOutAndCoversEveryPerson) {
    EXPECT_FALSE(DocumentoDuplicado(tr, "11222333000181", 1)); // its own number
    EXPECT_TRUE(DocumentoDuplicado(tr, "11222333000181", 3));
    EXPECT_TRUE(DocumentoDuplicado(tr, "11222333000181", QVariant())); // a new row
    EXPECT_TRUE(DocumentoDuplicado(tr, "52998224725", 1));             // a supplier's number
    EXPECT_FALSE(DocumentoDuplicado(tr, "00000000191", QVariant()));
    // What was typed is a value, never part of the statement.
    EXPECT_FALSE(DocumentoDuplicado(tr, "1' or '1'='1", QVariant()));
}

TEST_F(CadastroPessoasBanco, RepresentativeRestrictionOfTheUser) {
    run(tr,
        "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, CT_REPRESENT, NO_DIA_FECHA) "
        "values (5, 'Rep', 'R5', 'Representante', 'S', 1)");
    run(tr, "insert into SIS_USUARIO (ID_USUARIO, NM_USUARIO, NM_ACESSO, ID_REPRESENTANTE, "
            "ST_ACESSO_CLIENTE_REPRES) values (10, 'Restrito', 'restrito', 5, 'S')");
    run(tr, "insert into SIS_USUARIO (ID_USUARIO, NM_USUARIO, NM_ACESSO, ID_REPRESENTANTE, "
            "ST_ACESSO_CLIENTE_REPRES) values (11, 'Livre', 'livre', 5, 'N')");
    run(tr, "insert into SIS_USUARIO (ID_USUARIO, NM_USUARIO, NM_ACESSO, ST_ACESSO_CLIENTE_REPRES) "
            "values (12, 'Sem representante', 'semrep', 'S')");
    // Only a restricted user with a representative gets the real condition; an unrestricted user
    // and an unknown id get none.
    EXPECT_EQ(CondicaoRepresentante(tr, 10), " and id_representante = 5");
    EXPECT_EQ(CondicaoRepresentante(tr, 11), "");
    EXPECT_EQ(CondicaoRepresentante(tr, 99), "");
    // Restricted without a representative: no customer rather than a broken statement.
    EXPECT_EQ(CondicaoRepresentante(tr, 12), " and id_representante = -1");
}

TEST_F(CadastroPessoasBanco, NewCustomerDefaultsClosingDaysAndAnnualContract) {
    TdmTrevant dm(tr);
    TdmLookUp lookUp(tr);
    Dataset& p = dm.IBQ_Pessoas;
    p.open();
    p.insert();
    // A new row starts as a company, dated today, closing on day 1.
    EXPECT_EQ(p.fieldByName("TP_PESSOA").asString(), "J");
    EXPECT_EQ(p.fieldByName("DT_CADASTRO").asDate(), QDate::currentDate());
    EXPECT_EQ(p.fieldByName("NO_DIA_FECHA").asInteger(), 1);
    p.fieldByName("ID_PESSOA").setValue(3);
    p.fieldByName("NM_PESQUISA").setAsString("Gama");
    p.fieldByName("CD_PESSOA").setAsString("C3");
    p.fieldByName("NM_PESSOA").setAsString("Gama SA");

    const QString dia = "Informe o Dia do Fechamento entre 01 e 27 ou dia 30.";
    // Each refused day keeps the row in edit with the same message.
    for (int d : {28, 29, 31, 0}) {
        p.fieldByName("NO_DIA_FECHA").setAsInteger(d);
        EXPECT_EQ(salva(p), dia) << d;
        EXPECT_TRUE(p.isEditing());
    }
    p.fieldByName("NO_DIA_FECHA").setAsInteger(30);

    // Annual: the start is reported first, then the end.
    p.fieldByName("TP_CONTRATO").setAsString("A");
    EXPECT_EQ(salva(p), QString::fromUtf8("Informe a data inicial da vigência do contrato"));
    p.fieldByName("DT_INI_CONTRATO").setAsDate(QDate(2026, 1, 1));
    EXPECT_EQ(salva(p), QString::fromUtf8("Informe a data final da vigência do contrato"));
    // Monthly needs no dates.
    p.fieldByName("DT_INI_CONTRATO").clear();
    p.fieldByName("TP_CONTRATO").setAsString("M");
    EXPECT_EQ(salva(p), "");

    // Stored as a customer and listed as one.
    EXPECT_EQ(number(tr, "select count(*) from CAD_PESSOA where ID_PESSOA = 3 and CT_CLIENTE = 'S'"), 1);
    // Reopening confirms the saved row is listed by the dataset's own query.
    p.close();
    p.open();
    EXPECT_TRUE(p.locate("ID_PESSOA", 3));

    // 27 is accepted on an existing customer.
    p.edit();
    p.fieldByName("NO_DIA_FECHA").setAsInteger(27);
    EXPECT_EQ(salva(p), "");
    EXPECT_EQ(number(tr, "select NO_DIA_FECHA from CAD_PESSOA where ID_PESSOA = 3"), 27);
}
