/*
 * Tests the equipment and price-table rules on the data module's datasets, without any window.
 * Each test starts from the test customers plus `kSeed`: an own firm, a base service and one
 * service per customer. `CadastroEquipamentosRules` keeps the lists of sites, sectors and services
 * in step with the machine's customer. `TabelaPrecosRules` copies a base service into a price row
 * and checks franchise fields. The last test shows a duplicate service code refused by the
 * database and translated by the error catalogue.
 */
#include "data/SqlHelpers.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dialogs/ScriptedDialogs.h"
#include "equipment/CadastroEquipamentosRules.h"
#include "equipment/TabelaPrecosRules.h"
#include "shell/ErrorTranslation.h"
#include "shell/ErrorTranslationCatalogue.h"
#include "support/ClientesTeste.h"
#include "support/ModulosDadosTeste.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Besides the test customers: an own firm, a base service and a service of each customer.
const QStringList kSeed = {
    "insert into CAD_PESSOA (ID_PESSOA, NM_PESQUISA, CD_PESSOA, NM_PESSOA, NO_DIA_FECHA, CT_CLIENTE, "
    "CT_EMPRESA) values (9, 'Nossa', 'E1', 'Nossa Ltda', 1, 'N', 'S')",
    "insert into TAB_SERVICO (ID_SERVICO, CD_SERVICO, NM_SERVICO, VL_SERVICO) values (1, 'C001', "
    "'Cópias e impressões preto e branco A4', 0.0125)",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) "
    "values (10, 1, 1, 'PB01', 'Cópias', 0.03)",
    "insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) "
    "values (20, 2, 1, 'PB01', 'Cópias', 0.03)",
};

class Equipamentos : public ::testing::Test, protected ModulosDadosTeste {
protected:
    // `runSql` returns an empty string on success, so any error text fails the assertion and is
    // printed.
    void SetUp() override { ASSERT_EQ(runSql(db.connection(), clientesTeste() + kSeed), ""); }
};

TEST_F(Equipamentos, ListsFollowTheMachinesCustomerAndAnotherCustomerClearsThePlacement) {
    Dataset& eq = dm.IBQ_Cad_Equip;
    CadastroEquipamentosRules rules(eq);
    eq.open();
    // Before any customer is set, the dependent lists are open but empty.
    rules.AbreListas();
    EXPECT_TRUE(rules.listas.IBQ_Sede.isEmpty());
    rules.listas.IBQ_Cliente.fetchAll();
    // Firm 9 of the seed is not a customer (CT_CLIENTE 'N'), so only the two test customers are
    // listed.
    EXPECT_EQ(rules.listas.IBQ_Cliente.recordCount(), 2); // customers only

    eq.insert();
    // Setting the customer on the record filters the site, sector and service lists to that
    // customer.
    eq.fieldByName("ID_CLIENTE").setValue(1);
    // Installation sites only.
    EXPECT_EQ(rules.listas.IBQ_Sede.recordCount(), 1);
    EXPECT_EQ(rules.listas.IBQ_Servico.fieldByName("ID_SERVICO_CLI").asInteger(), 10);
    eq.fieldByName("ID_END_PESSOA").setValue(1);
    eq.fieldByName("ID_SETOR_PESSOA").setValue(1);
    eq.fieldByName("ID_SERVICO_CLI").setValue(10);
    eq.fieldByName("ID_CLIENTE").setValue(1); // the same customer again keeps them
    EXPECT_EQ(eq.fieldByName("ID_SERVICO_CLI").asInteger(), 10);

    // A different customer empties all three placement fields of the record.
    eq.fieldByName("ID_CLIENTE").setValue(2);
    for (const char* f : {"ID_END_PESSOA", "ID_SETOR_PESSOA", "ID_SERVICO_CLI"})
        EXPECT_TRUE(eq.fieldByName(f).isNull()) << f;
    EXPECT_EQ(rules.listas.IBQ_Sede.fieldByName("ID_END_PESSOA").asInteger(), 3);

    // With no customer, every dependent list is empty.
    eq.fieldByName("ID_CLIENTE").clear();
    EXPECT_TRUE(rules.listas.IBQ_Sede.isEmpty());
    EXPECT_TRUE(rules.listas.IBQ_Setor.isEmpty());
    EXPECT_TRUE(rules.listas.IBQ_Servico.isEmpty());

    // Placed at customer 2 and saved: the list shows its site and sector.
    eq.fieldByName("ID_CLIENTE").setValue(2);
    eq.fieldByName("ID_END_PESSOA").setValue(3);
    eq.fieldByName("ID_SETOR_PESSOA").setValue(2);
    eq.fieldByName("ID_SERVICO_CLI").setValue(20);
    eq.fieldByName("ID_MOD_CONTRATO").setValue(2);
    eq.fieldByName("ID_NOSSA_EMPRESA").setValue(9);
    for (auto [f, v] :
         {std::pair{"ID_EQUIP", "1"}, {"CD_EQUIP", "EQ1"}, {"NM_MARCA", "Ricoh"}, {"NM_MODELO", "MP"}})
        eq.fieldByName(f).setValue(v);
    // The lookup sources are opened after the post so that the record's lookup fields can resolve
    // the stored ids to codes and names.
    eq.post();
    dm.IBQ_Cad_End_Pessoa.open();
    dm.IBQ_Cad_Setor.open();
    lookUp.IBQ_Cliente.open();
    EXPECT_EQ(eq.fieldByName("lkCodCliente").asString(), "C2");
    EXPECT_EQ(eq.fieldByName("lksede").asString(), "01");
    EXPECT_EQ(eq.fieldByName("lkNomeSetor").asString(), "Geral");
}

TEST_F(Equipamentos, BaseServiceFillsCodeNameAndPrice) {
    Dataset& precos = dm.IBQ_Tabela_Precos;
    precos.setParam("id_pessoa", 1);
    precos.open();
    precos.insert();
    // Copies service 1 of TAB_SERVICO: its code, its name cut to the field's length, and its price
    // into PC_NORMAL.
    TabelaPrecosRules::CopiaServicoBase(tr, precos, 1);
    EXPECT_EQ(precos.fieldByName("CD_SERVICO").asString(), "C001");
    EXPECT_EQ(precos.fieldByName("NM_SERVICO").asString(),
              QString::fromUtf8("Cópias e impressões ")); // 20 characters
    EXPECT_EQ(precos.fieldByName("PC_NORMAL").asDecimal(), Decimal::fromString("0.0125"));
}

TEST_F(Equipamentos, FranchiseChecksOnlyWithAFranchise) {
    Dataset& precos = dm.IBQ_Tabela_Precos;
    precos.setParam("id_pessoa", 1);
    precos.open();
    precos.insert();
    using TabelaPrecosRules::VerificaFranquia;
    // With no franchise quantity, none of the three fields is required, so each check returns an
    // empty message.
    for (const char* campo : {"ID_END_PESSOA", "ID_SETOR_PESSOA", "PC_EXCEDENTE"})
        EXPECT_EQ(VerificaFranquia(precos, campo), "") << campo;
    // A franchise of 0 counts as none.
    precos.fieldByName("QT_FRANQUIA").setValue(0);
    EXPECT_EQ(VerificaFranquia(precos, "PC_EXCEDENTE"), "");
    precos.fieldByName("QT_FRANQUIA").setValue(1000);
    EXPECT_EQ(VerificaFranquia(precos, "ID_END_PESSOA"), "Informe a Sede p/ Complemento da Franquia.");
    EXPECT_EQ(VerificaFranquia(precos, "ID_SETOR_PESSOA"), "Informe o Setor p/ Complemento da Franquia.");
    EXPECT_EQ(VerificaFranquia(precos, "PC_EXCEDENTE"),
              QString::fromUtf8("Informe o Preço Excedente Franquia."));
    // The comma decimal string is accepted as a value for the excess price.
    precos.fieldByName("PC_EXCEDENTE").setValue("0,04");
    EXPECT_EQ(VerificaFranquia(precos, "PC_EXCEDENTE"), "");

    EXPECT_EQ(TabelaPrecosRules::RotuloFranquia("A"), "Por ano");
    EXPECT_EQ(TabelaPrecosRules::RotuloFranquia("M"), QString::fromUtf8("Por mês"));
    EXPECT_EQ(TabelaPrecosRules::RotuloFranquia(""), "");
}

TEST_F(Equipamentos, ServiceCodeIsUniquePerCustomer) {
    // The same code under another customer, or another code under the same customer, is accepted.
    EXPECT_EQ(
        runSql(db.connection(), {"insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, ID_SERVICO, "
                                 "CD_SERVICO, NM_SERVICO, PC_NORMAL) values (11, 2, 1, 'PB02', 'Outra', 1)"}),
        "");
    // Customer 1 already has 'PB01' (row 10), so this insert breaks the per-customer uniqueness
    // and `runSql` returns the server's error text.
    const QString recusa =
        runSql(db.connection(), {"insert into CAD_SERVICO_CLI (ID_SERVICO_CLI, ID_CLIENTE, "
                                 "ID_SERVICO, CD_SERVICO, NM_SERVICO, PC_NORMAL) values (12, 1, "
                                 "1, 'PB01', 'Outra', 1)"});
    EXPECT_TRUE(recusa.contains("attempt to store duplicate value")) << recusa.toStdString();
    // The error window names it readably.
    Transaction leitura(db.connection());
    ErrorTranslationCatalogue catalogo(leitura);
    // The catalogue is read inside a transaction and turns the raw error into the message the
    // error window shows.
    EXPECT_EQ(translateError(recusa, catalogo).mmErro, QString::fromUtf8("CODIGO DO SERVICO já cadastrado!"));
}

} // namespace
