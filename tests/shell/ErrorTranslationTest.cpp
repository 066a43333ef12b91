#include <gtest/gtest.h>

#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "shell/ErrorTranslation.h"
#include "shell/ErrorTranslationCatalogue.h"
#include "support/TestDatabase.h"

#include <functional>

namespace {

// What translateError gives when no check matches; translated is then false.
const QString kSemTratamento =
    QStringLiteral("Ocorreu um problema que não pode ser tratado automaticamente pelo sistema");
const QString kSemTratamentoSolucao = QStringLiteral(
    "Feche o aplicativo e tente novamente. Caso o problema persista, comunique ao administrador do sistema.");

// A table with the kinds of unique index the checks look up: one named after its field with a
// five-character suffix, one over a single column and one over two.
class ErrorTranslationDb : public ::testing::Test {
protected:
    void SetUp() override {
        // Each schema statement commits in its own transaction, and the seed row is inserted only
        // after the indexes exist.
        for (const char* sql : {
                 "create table CAD_TESTE (ID_TESTE integer not null primary key, CD_EQUIP varchar(10), "
                 "NM_A varchar(10), NM_B varchar(10), NM_C varchar(10) not null)",
                 "create table CAD_FILHO (ID_FILHO integer not null primary key, "
                 "ID_TESTE integer references CAD_TESTE (ID_TESTE))",
                 "create unique index CODIGO_DO_EQUIPAMENTO_UNQ01 on CAD_TESTE (CD_EQUIP)",
                 "create unique index NOMES_UNQ01 on CAD_TESTE (NM_B, NM_A)",
                 "create unique index NOME_C_UNQ01 on CAD_TESTE (NM_C)",
             }) {
            Transaction tr(db.connection());
            executeImmediate(tr, sql);
            tr.commit();
        }
        Transaction tr(db.connection());
        // Row 1, with code X, is what the duplicate cases collide with.
        executeImmediate(tr, "insert into CAD_TESTE values (1, 'X', 'a', 'b', 'c')");
        tr.commit();
    }

    ErrorTranslation translate(const QString& raised) {
        // A new catalogue is built for each call, reading through the fixture's transaction tr.
        ErrorTranslationCatalogue catalogue(tr);
        return translateError(raised, catalogue);
    }

    // db precedes tr, so its connection exists when tr opens at fixture construction, which is
    // before SetUp creates the schema.
    TestDatabase db{TestDatabase::Empty};
    Transaction tr{db.connection()};
};

// Returns the DatabaseError message. If nothing is thrown, it records a non-fatal failure and
// returns an empty string; other exception types pass through.
QString raisedBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const DatabaseError& e) {
        return e.message();
    }
    ADD_FAILURE() << "nothing was raised";
    return {};
}

} // namespace

TEST_F(ErrorTranslationDb, EachCheckShowsItsAdvice) {
    struct Case {
        const char* raised;
        // The expected texts show how advice is built. The index CODIGO_DO_EQUIPAMENTO_UNQ01 loses
        // its five-character suffix and its underscores become spaces, giving CODIGO DO
        // EQUIPAMENTO plus a trailing space before já, hence two spaces. A foreign key message
        // keeps everything after CAD_ in the raised text, starting at END_PESSOA.
        const char* mmErro; // nullptr: the generic texts
        const char* mmSolucao;
    } cases[] = {
        {"Access violation at address 0040ABCD. Read of address 00000000 / access violation",
         "Ocorreu um erro inesperado no sistema", "Feche o aplicativo e repita a operação"},
        {"lock conflict on no wait transaction\ndeadlock\nupdate conflicts with concurrent update",
         "ATENÇÃO. O sistema não efetuou a atualização no banco de dados, pois a mesma informação está sendo "
         "utilizada por outro usuário",
         "Feche o formulário que gerou esta ocorrência e repita a operação"},
        // The first check replaces the text, so the later ones no longer see "lock conflict".
        {"access violation\nlock conflict on no wait transaction", "Ocorreu um erro inesperado no sistema",
         "Feche o aplicativo e repita a operação"},
        // Any primary key, whatever the table.
        {"violation of PRIMARY or UNIQUE KEY constraint \"INTEG_12\" on table \"CAD_PESSOA\"\n"
         "Problematic key value is (\"ID_PESSOA\" = 1)",
         "Registro já cadastrado.",
         "Inclusão / Alteração não Permitida\nAltere o conteúdo deste campo ou cancele a operação."},
        {"Dynamic SQL Error\nSQL error code = -104\nToken unknown - line 1, column 21\nwhere",
         "Informações insuficientes para pesquisa.", "Informe o conteúdo a pesquisar."},
        {"Field 'Nome' must have a value", "Campo  'Nome'  é obrigatório.",
         "Informe um valor para este campo ou cancele a operacão."},
        {"Campo 'Nome' deve ter um valor", "Campo 'Nome'  é obrigatório.",
         "Informe um valor para este campo ou cancele a operacão."},
        {"validation error for column \"CAD_TESTE\".\"NM_C\", value \"*** null ***\"",
         "O Campo  \"CAD_TESTE\".\"NM_C\" é Obrigatório.",
         "Informe um valor para este campo ou cancele a Operação."},
        {"violation of FOREIGN KEY constraint \"FK_END\" on table \"CAD_END_PESSOA\"\n"
         "Foreign key references are present for the record",
         "Esta operação não pode ser realizada pois este registro está vinculado à tabela END_PESSOA\"\n"
         "Foreign key references are present for the record",
         "Operação não permitida"},
        // The index name comes from the phrase's own line, not up to the last quote of the key value.
        {"attempt to store duplicate value (visible to active transactions) in unique index "
         "\"CODIGO_DO_EQUIPAMENTO_UNQ01\"\nProblematic key value is (\"CD_EQUIP\" = 'X')",
         "CODIGO DO EQUIPAMENTO  já cadastrado!",
         "Inclusão/Alteração não permitida.\nAltere o conteúdo deste campo ou cancele a operação."},
        {"attempt to store duplicate value (visible to active transactions) in unique index "
         "\"SEM_ESSE_INDICE\"",
         nullptr, nullptr},
        // Bound, not spliced: a quote in the name cannot turn the lookup into "any index".
        {"attempt to store duplicate value (visible to active transactions) in unique index \"X' or '1'='1\"",
         nullptr, nullptr},
        // Longer than any index name: simply not found.
        {"attempt to store duplicate value (visible to active transactions) in unique index "
         "\"AN_INDEX_NAME_FAR_LONGER_THAN_THE_SIXTY_THREE_CHARACTERS_FIREBIRD_ALLOWS\"",
         nullptr, nullptr},
        {"null segment of UNIQUE KEY \"NOME_C_UNQ01\"", "Campo NM_C é obrigatório.",
         "Informe um valor para este campo ou cancele a operacão."},
        // Fields in the index's own order.
        {"null segment of UNIQUE KEY \"NOMES_UNQ01\"", "Os campos NM_B, NM_A são obrigatório.",
         "Informe valores para estes campos."},
        {"null segment of UNIQUE KEY \"SEM_ESSE_INDICE\"", nullptr, nullptr},
        {"LOCK CONFLICT", nullptr, nullptr}, // the checks are case-sensitive
        {"Dataset not in edit or insert mode", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const QString raised = QString::fromUtf8(c.raised);
        const ErrorTranslation t = translate(raised);
        // Cases with no expected text must get both generic texts.
        EXPECT_EQ(t.mmErro, c.mmErro ? QString::fromUtf8(c.mmErro) : kSemTratamento) << c.raised;
        EXPECT_EQ(t.mmSolucao, c.mmSolucao ? QString::fromUtf8(c.mmSolucao) : kSemTratamentoSolucao)
            << c.raised;
        // An index check whose index is not in the catalogue counts as untranslated and gets the
        // generic texts.
        EXPECT_EQ(t.translated, c.mmErro != nullptr) << c.raised;
        EXPECT_EQ(t.todos, raised.contains("FOREIGN KEY")) << c.raised;
    }
}

// Feeds translateError the messages the database itself raises, so the checks are tied to its real
// wording rather than typed copies.
TEST_F(ErrorTranslationDb, TheDatabasesOwnTextsAreRecognised) {
    struct Case {
        const char* sql;
        const char* mmErro;
    } cases[] = {
        {"insert into CAD_TESTE values (1, 'Y', null, null, 'd')", "Registro já cadastrado."},
        {"insert into CAD_TESTE values (2, 'X', null, null, 'd')", "CODIGO DO EQUIPAMENTO  já cadastrado!"},
        {"insert into CAD_TESTE values (2, 'Y', null, null, null)",
         "O Campo  \"CAD_TESTE\".\"NM_C\" é Obrigatório."},
        {"insert into CAD_FILHO values (1, 99)",
         "Esta operação não pode ser realizada pois este registro está vinculado à tabela FILHO\"\n"
         "Foreign key reference target does not exist\nProblematic key value is (\"ID_TESTE\" = 99)"},
        {"select * from CAD_TESTE wher ID_TESTE = 1", "Informações insuficientes para pesquisa."},
    };
    for (const Case& c : cases) {
        // Each statement fails against the seed row or the schema: duplicate id 1, duplicate code
        // X, null NM_C, a child pointing at missing parent 99, and a misspelled where.
        const QString raised = raisedBy([&] { executeImmediate(tr, c.sql); });
        EXPECT_EQ(translate(raised).mmErro, QString::fromUtf8(c.mmErro)) << raised.toStdString();
    }

    // A no-wait update conflict between two workstations.
    Connection other(db.params());
    other.open();
    Transaction theirs(other);
    // Its transaction is left open holding row 1, so the update through tr meets the uncommitted
    // change.
    executeImmediate(theirs, "update CAD_TESTE set CD_EQUIP = 'Z' where ID_TESTE = 1");
    const QString raised =
        raisedBy([&] { executeImmediate(tr, "update CAD_TESTE set CD_EQUIP = 'W' where ID_TESTE = 1"); });
    EXPECT_EQ(translate(raised).mmSolucao, "Feche o formulário que gerou esta ocorrência e repita a operação")
        << raised.toStdString();
}

// The index name is the first quoted name on the line holding the phrase, so a quote in the key
// value on the next line is ignored; with no quote anywhere, the result is empty.
TEST(ErrorTranslation, IndexNameIsTakenFromThePhrasesLine) {
    EXPECT_EQ(
        indexNameInError("attempt to store duplicate value (visible to active transactions) in unique index "
                         "\"IDX_A\"\nProblematic key value is (\"CD\" = 'x')",
                         "attempt to store duplicate value"),
        "IDX_A");
    // Without quotes on its line the whole text is searched.
    EXPECT_EQ(
        indexNameInError("some context \"IDX_B\"\nnull segment of UNIQUE KEY", "null segment of UNIQUE KEY"),
        "IDX_B");
    EXPECT_EQ(indexNameInError("null segment of UNIQUE KEY", "null segment of UNIQUE KEY"), "");
}

// Matching is exact and case-sensitive: a trailing period, lower case or another error number is
// not ignored.
TEST(ErrorTranslation, OnlyTheTwoExactMessagesAreIgnored) {
    EXPECT_TRUE(isIgnoredError("Dataset open"));
    EXPECT_TRUE(isIgnoredError("JPEG error #41"));
    EXPECT_FALSE(isIgnoredError("Dataset open."));
    EXPECT_FALSE(isIgnoredError("dataset open"));
    EXPECT_FALSE(isIgnoredError("JPEG error #42"));
}
