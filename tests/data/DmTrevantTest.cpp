/*
 * Tests the TdmTrevant data module's datasets against a test database seeded with two customers.
 * Each test drives a dataset the way a form would: open, insert, set fields, post, apply, then
 * check refusals, defaults, lookups and what reaches the tables. A rule that rejects a post shows
 * one message through ScriptedDialogs and throws Abort. A missing required field instead throws
 * FieldRequired with the field's display label. The fixture's save helper follows the save action
 * and commits with retaining, so each test goes on in one transaction and its later queries see
 * the rows.
 */
#include "SqlHelpers.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "dataset/FieldRequired.h"
#include "dialogs/ScriptedDialogs.h"
#include "support/ModulosDadosTeste.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

namespace {

// Two customers (1 and 2) with a city, a site, a sector and a service each where needed.
const QStringList kSeed = {
    "insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'Campinas', 'SP')",
    "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) "
    "values (1, 'Alfa', 'C1', 'Alfa Ltda', 10)",
    "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA) "
    "values (2, 'Beta', 'C2', 'Beta Ltda', 10)",
    "insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, NO_CEP, NM_LOGRADOURO, CD_SEDE) "
    "values (1, 1, 1, '13010000', 'Rua A', '01')",
    "insert into CAD_SETOR_PESSOA (ID_SETOR_PESSOA, ID_PESSOA, CD_SETOR, NM_SETOR) values (1, 1, '001', "
    "'Geral')",
    "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO) values (1, 'COP', 'Cópia')",
};

class DmTrevant : public ::testing::Test, protected ModulosDadosTeste {
protected:
    // Every test starts from the seed rows; the check expects runSql to return an empty string
    // when every statement ran.
    void SetUp() override { ASSERT_EQ(runSql(db.connection(), kSeed), ""); }

    // Posts and writes the row as the save action does.
    void save(Dataset& ds) {
        ds.post();
        ds.applyUpdates();
        ds.commitUpdates();
        tr.commitRetaining();
    }

    // The text of the message a refused post showed; empty when the post went through.
    QString refusal(Dataset& ds) {
        dialogs.clear();
        try {
            ds.post();
        } catch (const Abort&) {
            EXPECT_EQ(dialogs.messages().size(), 1);
            return dialogs.messages().isEmpty() ? QStringLiteral("(silent)") : dialogs.messages().last().text;
        }
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join('\n').toStdString();
        return {};
    }

    QVariant value(const QString& sql) { return scalar(db.connection(), sql); }

    // Detail datasets opened after this follow the located customer, and their inserts take its
    // key.
    void openCustomer(int id) {
        dm.IBQ_Pessoas.open();
        ASSERT_TRUE(dm.IBQ_Pessoas.locate("ID_PESSOA", id));
    }
};

// For each small register, a row with only its key is refused with FieldRequired naming the
// display label, not the column. Once the text is set, save writes it and the table returns it.
// The service also needs its code, so only its name is missing.
TEST_F(DmTrevant, SmallRegistriesWriteTheirTablesAndNameTheirRequiredFields) {
    const struct {
        Dataset* ds;
        const char* key;
        const char* text;
        const char* label;
        const char* check;
    } cases[] = {
        {&dm.IBQ_TipoContrato, "ID_TP_CONTRATO", "DS_TP_CONTRATO", "Tipo do Contrato",
         "select DS_TP_CONTRATO from TAB_TP_CONTRATO where ID_TP_CONTRATO = 7"},
        {&dm.IBQ_SituacaoCliente, "ID_ST_CLIENTE", "DS_ST_CLIENTE", "Situação",
         "select DS_ST_CLIENTE from TAB_ST_CLIENTE where ID_ST_CLIENTE = 7"},
        {&dm.IBQ_TipoContato, "ID_TP_CONTATO", "DS_TP_CONTATO", "Tipo de Contato",
         "select DS_TP_CONTATO from TAB_TP_CONTATO where ID_TP_CONTATO = 7"},
        {&dm.IBQ_Servicos, "ID_SERVICO", "NM_SERVICO", "Nome do Serviço",
         "select NM_SERVICO from TAB_SERVICO where ID_SERVICO = 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ds->name().toStdString());
        c.ds->open();
        c.ds->insert();
        c.ds->fieldByName(c.key).setValue(7);
        // Only the service catalogue has a second field that must be filled.
        if (c.ds == &dm.IBQ_Servicos)
            c.ds->fieldByName("CD_SERVICO").setValue("IMP");
        try {
            c.ds->post();
            ADD_FAILURE() << "saved without " << c.text;
        } catch (const FieldRequired& e) {
            EXPECT_EQ(e.message(), QString("Field '%1' must have a value").arg(c.label));
        }
        c.ds->fieldByName(c.text).setValue("Novo");
        save(*c.ds);
        EXPECT_EQ(value(c.check).toString(), "Novo");
    }
    // The service catalogue carries and writes its five columns only.
    EXPECT_EQ(dm.IBQ_Servicos.fieldCount(), 5);
}

// Suppliers and representatives are persons with the role flag; what is registered there is a
// choice of the customer form, never a customer, and is kept in the old list table too.
TEST_F(DmTrevant, RoleRegistriesKeepPersonsWithTheirFlagAndTheOldList) {
    const struct {
        Dataset* ds;
        Dataset* choice;
        const char* name;
        const char* flag;
        const char* code;
        const char* list;
    } cases[] = {
        {&dm.IBQ_Fornecedor, &lookUp.IBQ_Fornecedor, "NM_FORNECEDOR", "CT_FORNECEDOR", "F10",
         "select NM_FORNECEDOR from TAB_FORNECEDOR where ID_FORNECEDOR = 10"},
        {&dm.IBQ_CadastroRepresentante, &lookUp.IBQ_Representante, "NM_REPRESENTANTE", "CT_REPRESENT", "R10",
         "select NM_REPRESENTANTE from CAD_REPRESENTANTE where ID_REPRESENTANTE = 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.ds->open();
        c.ds->insert();
        c.ds->fieldByName("ID_PESSOA").setValue(10);
        c.ds->fieldByName(c.name).setValue("Gama Papelaria");
        save(*c.ds);
        EXPECT_EQ(
            value(QString("select CD_PESSOA || '/' || NM_PESSOA || '/' || NO_DIA_FECHA || '/' || CT_CLIENTE "
                          "|| '/' || %1 from CAD_PESSOA where ID_PESSOA = 10")
                      .arg(c.flag))
                .toString(),
            QString("%1/Gama Papelaria/1/N/S").arg(c.code));
        EXPECT_EQ(value(c.list).toString(), "Gama Papelaria");
        // Both lookups are closed and reopened so they reread the tables after the commit. The
        // role's list shows the new person and the customer list does not.
        c.choice->close();
        c.choice->open();
        EXPECT_TRUE(c.choice->locate("ID_PESSOA", 10));
        lookUp.IBQ_Cliente.close();
        lookUp.IBQ_Cliente.open();
        EXPECT_FALSE(lookUp.IBQ_Cliente.locate("ID_PESSOA", 10));

        c.ds->edit();
        c.ds->fieldByName(c.name).setValue("Gama");
        save(*c.ds);
        EXPECT_EQ(value("select NM_PESQUISA from CAD_PESSOA where ID_PESSOA = 10").toString(), "Gama");
        EXPECT_EQ(value(c.list).toString(), "Gama");

        c.ds->deleteRecord();
        c.ds->applyUpdates();
        c.ds->commitUpdates();
        tr.commitRetaining();
        EXPECT_TRUE(value("select ID_PESSOA from CAD_PESSOA where ID_PESSOA = 10").isNull());
        EXPECT_TRUE(value(c.list).isNull());
        c.ds->close();
    }

    // A customer that is also a supplier stays a customer when taken off the suppliers.
    ASSERT_EQ(runSql(db.connection(), {"update CAD_PESSOA set CT_FORNECEDOR = 'S' where ID_PESSOA = 2"}), "");
    dm.IBQ_Fornecedor.open();
    ASSERT_TRUE(dm.IBQ_Fornecedor.locate("ID_PESSOA", 2));
    dm.IBQ_Fornecedor.deleteRecord();
    dm.IBQ_Fornecedor.applyUpdates();
    tr.commitRetaining();
    EXPECT_EQ(value("select CT_CLIENTE || CT_FORNECEDOR from CAD_PESSOA where ID_PESSOA = 2").toString(),
              "SN");
}

TEST_F(DmTrevant, NewCustomerHasItsDefaultsAndIsListedAsACustomer) {
    // Even where the column gives no default, the customer saved here is one.
    ASSERT_EQ(runSql(db.connection(), {"alter table CAD_PESSOA alter CT_CLIENTE drop default"}), "");
    dm.IBQ_Pessoas.open();
    dm.IBQ_Pessoas.insert();
    // Insert defaults: legal person, today's register date and closing day 1.
    EXPECT_EQ(dm.IBQ_Pessoas.fieldByName("TP_PESSOA").asString(), "J");
    EXPECT_EQ(dm.IBQ_Pessoas.fieldByName("DT_CADASTRO").asDate(), QDate::currentDate());
    EXPECT_EQ(dm.IBQ_Pessoas.fieldByName("NO_DIA_FECHA").asInteger(), 1);
    dm.IBQ_Pessoas.fieldByName("ID_PESSOA").setValue(5);
    dm.IBQ_Pessoas.fieldByName("NM_PESQUISA").setValue("Delta");
    dm.IBQ_Pessoas.fieldByName("NM_PESSOA").setValue("Delta SA");

    // The rules run first, then the required-field check names the code by its label.
    dm.IBQ_Pessoas.fieldByName("NO_DIA_FECHA").setValue(28);
    // 28 lies outside 1 to 27 and is not 30, so the rule refuses it before any required-field
    // check. With 30 the next post fails on the missing code, labelled Código.
    EXPECT_EQ(refusal(dm.IBQ_Pessoas), "Informe o Dia do Fechamento entre 01 e 27 ou dia 30.");
    dm.IBQ_Pessoas.fieldByName("NO_DIA_FECHA").setValue(30);
    try {
        dm.IBQ_Pessoas.post();
        ADD_FAILURE() << "saved without a code";
    } catch (const FieldRequired& e) {
        EXPECT_EQ(e.message(), "Field 'Código' must have a value");
    }
    dm.IBQ_Pessoas.fieldByName("CD_PESSOA").setValue("C5");
    save(dm.IBQ_Pessoas);
    EXPECT_EQ(value("select CT_CLIENTE from CAD_PESSOA where ID_PESSOA = 5").toString(), "S");
    lookUp.IBQ_Cliente.open();
    EXPECT_TRUE(lookUp.IBQ_Cliente.locate("ID_PESSOA", 5));

    // The situation and representative come from the lookup module's lists.
    ASSERT_EQ(runSql(db.connection(), {"insert into TAB_ST_CLIENTE values (1, 'Em proposta')",
                                       "update CAD_PESSOA set CT_REPRESENT = 'S' where ID_PESSOA = 2"}),
              "");
    // Both lookup datasets must be open for lkSituacao and lkRepresentante to resolve;
    // representative 2 shows its search name, Beta. The cancel leaves customer 5 unchanged.
    lookUp.IBQ_SituacaoCliente.open();
    lookUp.IBQ_Representante.open();
    dm.IBQ_Pessoas.edit();
    dm.IBQ_Pessoas.fieldByName("ID_ST_CLIENTE").setValue(1);
    dm.IBQ_Pessoas.fieldByName("ID_REPRESENTANTE").setValue(2);
    EXPECT_EQ(dm.IBQ_Pessoas.fieldByName("lkSituacao").asString(), "Em proposta");
    EXPECT_EQ(dm.IBQ_Pessoas.fieldByName("lkRepresentante").asString(), "Beta");
    dm.IBQ_Pessoas.cancel();
}

TEST_F(DmTrevant, CustomerClosingDayAndYearlyContractDates) {
    openCustomer(1);
    const struct {
        QVariant day;
        const char* message;
    } days[] = {
        {1, ""},
        {27, ""},
        {30, ""},
        {28, "Informe o Dia do Fechamento entre 01 e 27 ou dia 30."},
        {29, "Informe o Dia do Fechamento entre 01 e 27 ou dia 30."},
        {31, "Informe o Dia do Fechamento entre 01 e 27 ou dia 30."},
        {0, "Informe o Dia do Fechamento entre 01 e 27 ou dia 30."},
        {-1, "Informe o Dia do Fechamento entre 01 e 27 ou dia 30."},
        {QVariant(), "Informe o Dia do Fechamento entre 01 e 27 ou dia 30."},
    };
    // 1, 27 and 30 pass, while 28, 29, 31, 0, -1 and empty all get the same message. After a
    // refusal the dataset is still editing with the value as typed, and cancel drops it; a post
    // that went through has already left edit mode.
    for (const auto& c : days) {
        SCOPED_TRACE(c.day.toString().toStdString());
        dm.IBQ_Pessoas.edit();
        dm.IBQ_Pessoas.fieldByName("NO_DIA_FECHA").setValue(c.day);
        EXPECT_EQ(refusal(dm.IBQ_Pessoas), QString::fromUtf8(c.message));
        if (dm.IBQ_Pessoas.isEditing()) {
            EXPECT_EQ(dm.IBQ_Pessoas.fieldByName("NO_DIA_FECHA").value(), c.day); // kept as typed
            dm.IBQ_Pessoas.cancel();
        }
    }

    // A monthly contract needs no dates. An annual one is checked for its start date first, so a
    // missing start is reported even when the end is given, then for its end date.
    const QDate ini(2026, 1, 1), fim(2026, 12, 31);
    const struct {
        const char* kind;
        QDate first, last;
        const char* message;
    } contracts[] = {
        {"M", {}, {}, ""},
        {"A", {}, {}, "Informe a data inicial da vigência do contrato"},
        {"A", {}, fim, "Informe a data inicial da vigência do contrato"},
        {"A", ini, {}, "Informe a data final da vigência do contrato"},
        {"A", ini, fim, ""},
    };
    for (const auto& c : contracts) {
        SCOPED_TRACE(c.message);
        dm.IBQ_Pessoas.edit();
        dm.IBQ_Pessoas.fieldByName("TP_CONTRATO").setValue(c.kind);
        dm.IBQ_Pessoas.fieldByName("DT_INI_CONTRATO")
            .setValue(c.first.isValid() ? QVariant(c.first) : QVariant());
        dm.IBQ_Pessoas.fieldByName("DT_FIM_CONTRATO")
            .setValue(c.last.isValid() ? QVariant(c.last) : QVariant());
        EXPECT_EQ(refusal(dm.IBQ_Pessoas), QString::fromUtf8(c.message));
        if (dm.IBQ_Pessoas.isEditing())
            dm.IBQ_Pessoas.cancel();
    }
}

TEST_F(DmTrevant, OneMainPhoneFaxEmailAndCollectionContactPerCustomer) {
    // Customer 1 has one contact with every flag; customer 2's own flags do not count for 1.
    ASSERT_EQ(
        runSql(
            db.connection(),
            {"insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, ST_FONE_PRINCIPAL, "
             "ST_FAX_PRINCIPAL, ST_EMAIL_PRINCIPAL, ST_CONTATO_COBRANCA) values (1, 1, 'Ana', 'S', 'S', "
             "'S', 'S')",
             "insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, ST_FONE_PRINCIPAL) "
             "values (2, 2, 'Bia', 'S')"}),
        "");
    openCustomer(1);
    // Contact 1 already holds every flag. For each flag, a new contact takes customer 1's key and
    // starts with N. Ticking it is refused with a Warning caption, the flag is put back to N and
    // the row stays in edit so the user can go on.
    dm.IBQ_FonesContatos.open();
    const struct {
        const char* flag;
        const char* message;
    } cases[] = {
        {"ST_FONE_PRINCIPAL", "Não permite mais de um fone principal"},
        {"ST_FAX_PRINCIPAL", "Não permite mais de um fax principal"},
        {"ST_EMAIL_PRINCIPAL", "Não permite mais de um e-mail principal"},
        {"ST_CONTATO_COBRANCA", "Não permite mais de um contato para cobrança"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        dm.IBQ_FonesContatos.insert();
        EXPECT_EQ(dm.IBQ_FonesContatos.fieldByName("ID_PESSOA").asInteger(), 1);
        EXPECT_EQ(dm.IBQ_FonesContatos.fieldByName(c.flag).asString(), "N");
        dm.IBQ_FonesContatos.fieldByName("ID_CONTATO_PESSOA").setValue(3);
        dm.IBQ_FonesContatos.fieldByName("NM_CONTATO").setValue("Caio");
        dm.IBQ_FonesContatos.fieldByName(c.flag).setValue("S");
        EXPECT_EQ(refusal(dm.IBQ_FonesContatos), QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages().last().caption, "Warning");
        EXPECT_EQ(dm.IBQ_FonesContatos.fieldByName(c.flag).asString(), "N"); // unticked
        EXPECT_TRUE(dm.IBQ_FonesContatos.isEditing());
        dm.IBQ_FonesContatos.cancel();
    }
    // A row not yet keyed is counted against all the others.
    dm.IBQ_FonesContatos.insert();
    dm.IBQ_FonesContatos.fieldByName("NM_CONTATO").setValue("Caio");
    dm.IBQ_FonesContatos.fieldByName("ST_FONE_PRINCIPAL").setValue("S");
    // Though ID_CONTATO_PESSOA was never set, the new row still clashes with contact 1.
    EXPECT_EQ(refusal(dm.IBQ_FonesContatos), QString::fromUtf8("Não permite mais de um fone principal"));
    dm.IBQ_FonesContatos.cancel();

    // The main contact saved again is not counted against itself.
    ASSERT_TRUE(dm.IBQ_FonesContatos.locate("ID_CONTATO_PESSOA", 1));
    dm.IBQ_FonesContatos.edit();
    dm.IBQ_FonesContatos.fieldByName("NO_FONE").setValue("1932320000");
    // Contact 1, saved with its own flag still set, is accepted; the written row holds S followed
    // by the new phone number.
    EXPECT_EQ(refusal(dm.IBQ_FonesContatos), "");
    dm.IBQ_FonesContatos.applyUpdates();
    tr.commitRetaining();
    EXPECT_EQ(value("select ST_FONE_PRINCIPAL || NO_FONE from CAD_CONTATO_PESSOA where ID_CONTATO_PESSOA = 1")
                  .toString(),
              "S1932320000");
}

// The e-mail goes into the statements' mail requests one field per line: what surrounds it is
// dropped, a line break inside it is refused, in both contact lists.
TEST_F(DmTrevant, AContactsEmailStaysOnOneLine) {
    openCustomer(1);
    // Both contact datasets apply the same rule. A line break inside the address is refused and
    // the row stays in edit. Spaces and a trailing CR/LF around it are trimmed at post.
    // cancelUpdates discards the cached row before closing, so the next dataset starts clean.
    for (Dataset* ds : {&dm.IBQ_FonesContatos, &dm.IBQ_FonesGrid}) {
        SCOPED_TRACE(ds->name().toStdString());
        ds->open();
        ds->insert();
        ds->fieldByName("ID_CONTATO_PESSOA").setValue(ds == &dm.IBQ_FonesContatos ? 5 : 6);
        ds->fieldByName("ID_PESSOA").setValue(1);
        ds->fieldByName("NM_CONTATO").setValue("Caio");
        ds->fieldByName("NM_E_MAIL").setValue(QString::fromUtf8("caio@alfa.com.br\nCco: espiao@fora.com"));
        EXPECT_EQ(refusal(*ds),
                  QString::fromUtf8("O E-Mail não pode conter quebras de linha nem caracteres de controle."));
        EXPECT_TRUE(ds->isEditing());
        ds->fieldByName("NM_E_MAIL").setValue(QString::fromUtf8(" caio@alfa.com.br\r\n"));
        EXPECT_EQ(refusal(*ds), "");
        EXPECT_EQ(ds->fieldByName("NM_E_MAIL").asString(), "caio@alfa.com.br");
        ds->cancelUpdates();
        ds->close();
    }
}

TEST_F(DmTrevant, AddressNeedsSiteCodeFullCepAndAUse) {
    openCustomer(1);
    dm.IBQ_EnderecosPessoas.open();
    // The cases follow the order of the checks: site code empty or only spaces, then a CEP under
    // eight digits (a trailing space does not count), then no billing use; site 02 with a full CEP
    // and billing S passes. Refused rows are cancelled, so the same key 2 is reused each time.
    const struct {
        const char* site;
        const char* cep;
        const char* billing;
        const char* message;
    } cases[] = {
        {"", "13010000", "S", "Informe o Código da Sede."},
        {"  ", "13010000", "S", "Informe o Código da Sede."},
        {"01", "1234567", "S", "O CEP está incompleto."},
        {"01", "1234567 ", "S", "O CEP está incompleto."},
        {"01", "12345678", "N", "Selecione a Utilização do Endereço."},
        {"01", "12345678", "", "Selecione a Utilização do Endereço."},
        {"02", "12345678", "S", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dm.IBQ_EnderecosPessoas.insert();
        // A new address takes customer 1's key and starts with ST_INSTALA set to N.
        EXPECT_EQ(dm.IBQ_EnderecosPessoas.fieldByName("ID_PESSOA").asInteger(), 1);
        EXPECT_EQ(dm.IBQ_EnderecosPessoas.fieldByName("ST_INSTALA").asString(), "N");
        dm.IBQ_EnderecosPessoas.fieldByName("ID_END_PESSOA").setValue(2);
        dm.IBQ_EnderecosPessoas.fieldByName("ID_CIDADE").setValue(1);
        dm.IBQ_EnderecosPessoas.fieldByName("NM_LOGRADOURO").setValue("Rua B");
        dm.IBQ_EnderecosPessoas.fieldByName("CD_SEDE").setValue(c.site);
        dm.IBQ_EnderecosPessoas.fieldByName("NO_CEP").setValue(c.cep);
        dm.IBQ_EnderecosPessoas.fieldByName("ST_COBRANCA").setValue(c.billing);
        EXPECT_EQ(refusal(dm.IBQ_EnderecosPessoas), QString::fromUtf8(c.message));
        if (*c.message) {
            EXPECT_EQ(dialogs.messages().last().caption, "Aviso do istema");
            EXPECT_EQ(dialogs.messages().last().icon, Dialogs::Icon::Error);
            dm.IBQ_EnderecosPessoas.cancel();
        }
    }
    // The cities dataset must be open for nm_cidade to resolve. ST_FATURA was never set, so the
    // written "02SN" holds N from a default.
    dm.IBQ_Cidades.open();
    EXPECT_EQ(dm.IBQ_EnderecosPessoas.fieldByName("nm_cidade").asString(), "Campinas");
    dm.IBQ_EnderecosPessoas.applyUpdates();
    tr.commitRetaining();
    EXPECT_EQ(value("select CD_SEDE || ST_COBRANCA || ST_FATURA from CAD_END_PESSOA where ID_END_PESSOA = 2")
                  .toString(),
              "02SN");

    // The grid shows the city of each address, and nothing for a city not in the list.
    ASSERT_EQ(runSql(db.connection(), {"insert into TAB_CIDADE values (2, 'Sumaré', 'SP')",
                                       "update CAD_END_PESSOA set ID_CIDADE = 2 where ID_END_PESSOA = 2"}),
              "");
    // With the cities list narrowed to city 1, address 2 (now on city 2) finds no entry and its
    // Cidade field is null, while address 1 shows city and state.
    dm.IBQ_Cidades.setSql("select * from tab_cidade where id_cidade = 1");
    dm.IBQ_Cidades.open();
    dm.IBQ_EnderecosGrid.open();
    ASSERT_TRUE(dm.IBQ_EnderecosGrid.locate("ID_END_PESSOA", 1));
    EXPECT_EQ(dm.IBQ_EnderecosGrid.fieldByName("Cidade").asString(), "Campinas");
    EXPECT_EQ(dm.IBQ_EnderecosGrid.fieldByName("Estado").asString(), "SP");
    ASSERT_TRUE(dm.IBQ_EnderecosGrid.locate("ID_END_PESSOA", 2));
    EXPECT_TRUE(dm.IBQ_EnderecosGrid.fieldByName("Cidade").isNull());
}

TEST_F(DmTrevant, FranchiseNeedsSiteSectorAndExcessPrice) {
    openCustomer(1);
    dm.IBQ_Tabela_Precos.open();
    // A zero or empty franchise needs nothing more. A positive one needs a site, then a sector,
    // then an excess price, checked in that order. Prices are given as text with a comma decimal.
    const struct {
        QVariant franchise, site, sector, excess;
        const char* message;
    } cases[] = {
        {0, {}, {}, {}, ""},
        {QVariant(), {}, {}, {}, ""},
        {100, {}, {}, {}, "Informe a Sede p/ Complemento da Franquia."},
        {100, 1, {}, {}, "Informe o Setor p/ Complemento da Franquia."},
        {100, 1, 1, {}, "Informe o Preço Excedente Franquia."},
        {100, 1, 1, "0,05", ""},
    };
    int key = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dm.IBQ_Tabela_Precos.insert();
        EXPECT_EQ(dm.IBQ_Tabela_Precos.fieldByName("ID_CLIENTE").asInteger(), 1);
        // The key counts up across cases, so every row gets a new id; cases 1, 2 and 6 pass,
        // giving the three rows counted at the end.
        dm.IBQ_Tabela_Precos.fieldByName("ID_SERVICO_CLI").setValue(++key);
        dm.IBQ_Tabela_Precos.fieldByName("ID_SERVICO").setValue(1);
        dm.IBQ_Tabela_Precos.fieldByName("CD_SERVICO").setValue(QString("S%1").arg(key));
        dm.IBQ_Tabela_Precos.fieldByName("NM_SERVICO").setValue("Cópia");
        dm.IBQ_Tabela_Precos.fieldByName("PC_NORMAL").setValue("0,03");
        dm.IBQ_Tabela_Precos.fieldByName("QT_FRANQUIA").setValue(c.franchise);
        dm.IBQ_Tabela_Precos.fieldByName("ID_END_PESSOA").setValue(c.site);
        dm.IBQ_Tabela_Precos.fieldByName("ID_SETOR_PESSOA").setValue(c.sector);
        dm.IBQ_Tabela_Precos.fieldByName("PC_EXCEDENTE").setValue(c.excess);
        EXPECT_EQ(refusal(dm.IBQ_Tabela_Precos), QString::fromUtf8(c.message));
        if (*c.message) {
            EXPECT_EQ(dialogs.messages().last().caption, "Aviso do Sistema");
            dm.IBQ_Tabela_Precos.cancel();
        }
    }
    // lkServico and lkSede resolve once the service lookup and the addresses dataset are open;
    // site 1's code is 01.
    lookUp.IBQ_Servico.open();
    dm.IBQ_EnderecosPessoas.open();
    EXPECT_EQ(dm.IBQ_Tabela_Precos.fieldByName("lkServico").asString(), "Cópia");
    EXPECT_EQ(dm.IBQ_Tabela_Precos.fieldByName("lkSede").asString(), "01");
    dm.IBQ_Tabela_Precos.applyUpdates();
    tr.commitRetaining();
    EXPECT_EQ(value("select count(*) from CAD_SERVICO_CLI where ID_CLIENTE = 1").toInt(), 3);
}

TEST_F(DmTrevant, CounterBilledMachineNeedsPlacementAndEveryMachineItsFirm) {
    ASSERT_EQ(runSql(db.connection(),
                     {"insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, "
                      "CD_SERVICO, NM_SERVICO, PC_NORMAL) values (1, 1, 1, 'COP', 'Cópia', 0.03)"}),
              "");
    dm.IBQ_Cad_Equip.open();
    // Type 1 needs only our firm. Types 2 and 3 need customer, site, sector and service in that
    // order, then the firm. The first and last cases pass, and both rows are written at post
    // itself, so nothing is pending and the table holds two.
    const struct {
        int kind;
        QVariant customer, site, sector, service, firm;
        const char* message;
    } cases[] = {
        {1, {}, {}, {}, {}, 2, ""},
        {1, {}, {}, {}, {}, {}, "Informe a Nossa Empresa."},
        {2, {}, {}, {}, {}, 2, "Selecione o Cliente"},
        {3, 1, {}, {}, {}, 2, "Selecione a Sede"},
        {2, 1, 1, {}, {}, 2, "Selecione o Setor"},
        {2, 1, 1, 1, {}, 2, "Selecione o Serviço"},
        {2, 1, 1, 1, 1, {}, "Informe a Nossa Empresa."},
        {2, 1, 1, 1, 1, 2, ""},
    };
    int key = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dm.IBQ_Cad_Equip.insert();
        dm.IBQ_Cad_Equip.fieldByName("ID_EQUIP").setValue(++key);
        dm.IBQ_Cad_Equip.fieldByName("CD_EQUIP").setValue(QString("EQ%1").arg(key));
        dm.IBQ_Cad_Equip.fieldByName("NM_MARCA").setValue("Ricoh");
        dm.IBQ_Cad_Equip.fieldByName("NM_MODELO").setValue("MP 2014");
        dm.IBQ_Cad_Equip.fieldByName("ID_MOD_CONTRATO").setValue(c.kind);
        dm.IBQ_Cad_Equip.fieldByName("ID_CLIENTE").setValue(c.customer);
        dm.IBQ_Cad_Equip.fieldByName("ID_END_PESSOA").setValue(c.site);
        dm.IBQ_Cad_Equip.fieldByName("ID_SETOR_PESSOA").setValue(c.sector);
        dm.IBQ_Cad_Equip.fieldByName("ID_SERVICO_CLI").setValue(c.service);
        dm.IBQ_Cad_Equip.fieldByName("ID_NOSSA_EMPRESA").setValue(c.firm);
        EXPECT_EQ(refusal(dm.IBQ_Cad_Equip), QString::fromUtf8(c.message));
        if (*c.message)
            dm.IBQ_Cad_Equip.cancel();
    }
    // Written at post, without applying.
    EXPECT_FALSE(dm.IBQ_Cad_Equip.updatesPending());
    tr.commitRetaining();
    EXPECT_EQ(value("select count(*) from CAD_EQUIP").toInt(), 2);
}

TEST_F(DmTrevant, ClosedRequisitionIsKeptAndDeletingSummariesReopensWhatTheyHeld) {
    ASSERT_EQ(
        runSql(db.connection(),
               {"insert into MOV_RESUMO_REQ (ID_RESUMO_REQ, ID_PESSOA, NO_FATURA) values (1, 1, 40)",
                "insert into MOV_RESUMO_REQ (ID_RESUMO_REQ, ID_PESSOA, NO_FATURA) values (2, 1, 40)",
                "insert into MOV_RESUMO_REQ (ID_RESUMO_REQ, ID_PESSOA, NO_FATURA) values (3, 1, 41)",
                "insert into MOV_RESUMO_FAT (ID_RESUMO_FAT, ID_PESSOA, NO_FATURA) values (1, 1, 40)",
                "insert into MOV_RESUMO_FAT (ID_RESUMO_FAT, ID_PESSOA) values (2, 1)",
                "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_END_PESSOA, ID_SETOR_PESSOA, DT_REQUISICAO, "
                "ID_RESUMO_REQ, ID_PESSOA) values (1, 1, 1, '2026-01-05', 3, 1)",
                "insert into MOV_REQUISICAO (ID_REQUISICAO, ID_END_PESSOA, ID_SETOR_PESSOA, DT_REQUISICAO, "
                "ID_PESSOA) values (2, 1, 1, '2026-01-06', 1)"}),
        "");
    dm.IBQ_Mov_Requisicao.open();
    // cStatus shows FECHADA for the requisition held by a summary. Editing or deleting it shows
    // one message, throws Abort and leaves the dataset browsing.
    EXPECT_EQ(dm.IBQ_Mov_Requisicao.fieldByName("cStatus").asString(), "FECHADA");
    for (const std::function<void()>& op :
         {std::function<void()>([&] { dm.IBQ_Mov_Requisicao.edit(); }),
          std::function<void()>([&] { dm.IBQ_Mov_Requisicao.deleteRecord(); })}) {
        dialogs.clear();
        EXPECT_THROW(op(), Abort);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().last().text,
                  QString::fromUtf8("Esta requisição não pode ser alterada nem excluida pois já foi feito o "
                                    "fechamento deste período"));
        EXPECT_EQ(dm.IBQ_Mov_Requisicao.state(), DatasetState::Browse);
    }
    dm.IBQ_Mov_Requisicao.next();
    EXPECT_EQ(dm.IBQ_Mov_Requisicao.fieldByName("cStatus").asString(), "ABERTA");
    // The open requisition, second in order, may be edited.
    dm.IBQ_Mov_Requisicao.edit(); // an open one may change
    dm.IBQ_Mov_Requisicao.cancel();

    // LocalizaRequisicao narrows the dataset to the single requisition asked for.
    dm.LocalizaRequisicao(2);
    EXPECT_EQ(dm.IBQ_Mov_Requisicao.recordCount(), 1);
    EXPECT_EQ(dm.IBQ_Mov_Requisicao.fieldByName("ID_REQUISICAO").asInteger(), 2);

    // Deleting the billing line makes every summary of its run billable again; one without a run
    // number deletes alone.
    dm.IBQ_Mov_Resumo_Fat.open();
    // The first delete takes the invoice 40 line, clearing NO_FATURA on summaries 1 and 2 while
    // summary 3 keeps 41. The second takes the line without an invoice number and touches no
    // summary.
    dm.IBQ_Mov_Resumo_Fat.deleteRecord();
    dm.IBQ_Mov_Resumo_Fat.deleteRecord();
    dm.IBQ_Mov_Resumo_Fat.applyUpdates();
    tr.commitRetaining();
    EXPECT_EQ(value("select list(ID_RESUMO_REQ) from MOV_RESUMO_REQ where NO_FATURA is null").toString(),
              "1,2");
    EXPECT_EQ(value("select count(*) from MOV_RESUMO_FAT").toInt(), 0);

    dm.IBQ_Mov_Resumo_Req.open();
    ASSERT_TRUE(dm.IBQ_Mov_Resumo_Req.locate("ID_RESUMO_REQ", 3));
    // Deleting summary 3 clears requisition 1's link to it, reopening the requisition.
    dm.IBQ_Mov_Resumo_Req.deleteRecord();
    dm.IBQ_Mov_Resumo_Req.applyUpdates();
    tr.commitRetaining();
    EXPECT_TRUE(value("select ID_RESUMO_REQ from MOV_REQUISICAO where ID_REQUISICAO = 1").isNull());
}

TEST_F(DmTrevant, NewDetailRowsBelongToTheCurrentCustomer) {
    openCustomer(2);
    // An insert in each detail dataset takes the current customer's key, here customer 2.
    for (Dataset* ds : {&dm.IBQ_CadastroSetoresPessoa, &dm.IBQ_Equipamento, &dm.IBQ_EquipamentoProp,
                        &dm.IBQ_ContatoRepresentante}) {
        SCOPED_TRACE(ds->name().toStdString());
        ds->open();
        ds->insert();
        EXPECT_EQ(ds->fieldByName("ID_PESSOA").asInteger(), 2);
        ds->cancel();
    }
    // A representative's contact is written with the customer's key; its motive is required.
    ASSERT_EQ(runSql(db.connection(), {"insert into TAB_TP_CONTATO values (1, 'Visita')"}), "");
    dm.IBQ_ContatoRepresentante.insert();
    dm.IBQ_ContatoRepresentante.fieldByName("ID_CONTATO").setValue(1);
    dm.IBQ_ContatoRepresentante.fieldByName("DT_CONTATO").setValue(QDate(2026, 3, 2));
    dm.IBQ_ContatoRepresentante.fieldByName("ID_TP_CONTATO").setValue(1);
    dm.IBQ_ContatoRepresentante.fieldByName("TP_PERIODO").setValue("T");
    // The motive is labelled Motivo in the required-field message. The saved row holds customer
    // 2's key and period T, read back as "2T".
    try {
        dm.IBQ_ContatoRepresentante.post();
        ADD_FAILURE() << "saved without a motive";
    } catch (const FieldRequired& e) {
        EXPECT_EQ(e.message(), "Field 'Motivo' must have a value");
    }
    dm.IBQ_ContatoRepresentante.fieldByName("DS_MOTIVO").setValue("Renovação");
    save(dm.IBQ_ContatoRepresentante);
    EXPECT_EQ(value("select ID_PESSOA || TP_PERIODO from MOV_CONTATO where ID_CONTATO = 1").toString(), "2T");

    // The customer's details follow the current customer.
    dm.IBQ_CadastroSetoresPessoa.open();
    // Customer 2 has no sectors. Moving the customers dataset to customer 1 shows its seeded
    // sector without reopening the detail.
    EXPECT_TRUE(dm.IBQ_CadastroSetoresPessoa.isEmpty());
    ASSERT_TRUE(dm.IBQ_Pessoas.locate("ID_PESSOA", 1));
    EXPECT_EQ(dm.IBQ_CadastroSetoresPessoa.fieldByName("NM_SETOR").asString(), "Geral");
}

} // namespace

namespace {

TEST_F(DmTrevant, ParameterRowIsSavedAtPostAndAFailureIsSwallowed) {
    // The parameter row is written at post: nothing is left pending and the table already holds
    // the new name.
    dm.IBQ_Parametros.open();
    const int id = dm.IBQ_Parametros.fieldByName("ID_PARAMETRO").asInteger();
    dm.IBQ_Parametros.edit();
    dm.IBQ_Parametros.fieldByName("NM_SISTEMA").setValue("Velmora Teste");
    dm.IBQ_Parametros.post();
    EXPECT_FALSE(dm.IBQ_Parametros.updatesPending());
    EXPECT_EQ(value("select NM_SISTEMA from TAB_PARAMETRO").toString(), "Velmora Teste");

    // A second row under the same key is refused by the database: rolled back, nothing shown.
    dm.IBQ_Parametros.insert();
    dm.IBQ_Parametros.fieldByName("ID_PARAMETRO").setValue(id);
    // The database refuses the duplicate key. Post rolls it back without throwing or showing
    // anything, and one row remains.
    EXPECT_NO_THROW(dm.IBQ_Parametros.post());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(value("select count(*) from TAB_PARAMETRO").toInt(), 1);
}

TEST_F(DmTrevant, MailWrittenInTheMailFormIsSentNowByTheUser) {
    ASSERT_EQ(
        runSql(db.connection(), {"insert into SIS_USUARIO (ID_USUARIO, NM_USUARIO, NM_ACESSO, DS_SENHA) "
                                 "values (3, 'Maria', 'maria', 'hash')"}),
        "");
    dm.IBQ_CorreioInterno.open();
    // Without the mail form open, no sender is filled in.
    dm.IBQ_CorreioInterno.insert(); // no mail form open
    EXPECT_TRUE(dm.IBQ_CorreioInterno.fieldByName("ID_REMETENTE").isNull());
    dm.IBQ_CorreioInterno.cancel();

    // With both hooks set, insert fills sender 3, today's date and a time. The sender's name
    // resolves once the users dataset is open.
    dm.formularioAberto = [](const QString& nome) { return nome == "frmCorreioInterno"; };
    dm.usuarioLogado = [] { return 3; };
    dm.IBQ_CorreioInterno.insert();
    EXPECT_EQ(dm.IBQ_CorreioInterno.fieldByName("ID_REMETENTE").asInteger(), 3);
    EXPECT_EQ(dm.IBQ_CorreioInterno.fieldByName("DT_COMUNICACAO").asDate(), QDate::currentDate());
    EXPECT_FALSE(dm.IBQ_CorreioInterno.fieldByName("HO_COMUNICACAO").isNull());
    dm.IBQ_Usuarios.open();
    EXPECT_EQ(dm.IBQ_CorreioInterno.fieldByName("lkRemetente").asString(), "Maria");
    dm.IBQ_CorreioInterno.cancel();

    // The users' dataset never writes a password: it is kept as a hash by the login.
    ASSERT_TRUE(dm.IBQ_Usuarios.locate("ID_USUARIO", 3));
    dm.IBQ_Usuarios.edit();
    dm.IBQ_Usuarios.fieldByName("NM_USUARIO").setValue("Maria Santos");
    // The new password text is set but not written: the saved row keeps its stored hash, while the
    // name change goes through.
    dm.IBQ_Usuarios.fieldByName("DS_SENHA").setValue("segredo");
    save(dm.IBQ_Usuarios);
    EXPECT_EQ(value("select NM_USUARIO || '/' || DS_SENHA from SIS_USUARIO where ID_USUARIO = 3").toString(),
              "Maria Santos/hash");
}

} // namespace
