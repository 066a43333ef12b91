/*
 * Checks the rules of a standard form as plain function calls, mostly from tables of cases.
 * RecompoeConsulta splits a form's SQL into its where and order by parts and inserts an opening
 * condition plus any requested row, and it throws VelmoraError when a request lacks a column name.
 * EstadoToolbar and RecusaPermissao turn the dataset state, the presence of rows and GrantPoints
 * into button states and refusal texts. TextoGeometria and LeGeometria write and read a comma list
 * of window geometry.
 */
#include <gtest/gtest.h>

#include "data/Authorization.h"
#include "framework/CadastroPadraoRules.h"
#include "framework/ConversionError.h"
#include "framework/VelmoraError.h"
#include "support/QtPrinters.h"

using namespace CadastroPadraoRules;

namespace {

// One row of FirstQueryOfAForm: the four inputs to RecompoeConsulta and the three ConsultaInicial
// parts it must produce; name labels the row in SCOPED_TRACE output.
struct Rebuild {
    const char* name;
    QString sql;
    QString mostrarTodos;
    QString procuraPrincipal;
    // The form's own request; when it is non-empty it is the one reported as ProcuraRegistro,
    // otherwise procuraPrincipal is.
    QString procuraFormulario;
    QString expectedSql;
    QString expectedWhere;
    QString expectedOrderBy;
};

} // namespace

TEST(CadastroPadraoRulesTest, FirstQueryOfAForm) {
    // Traced from the rows: with no request, an empty mostrarTodos adds " 0=1" so the form opens
    // with no rows, and "S" adds " 0=0". A request "id_pessoa,12" becomes " 0=0  and id_pessoa =
    // 12", placed before the order by. Lower-case "where" gets " and " appended, while "WHERE" is
    // not recognised, so a second where is added. A condition already present is not added again.
    // " 7" loses its space, and a text value is quoted with its inner quote doubled: 'X'' or 1=1
    // --'.
    const Rebuild cases[] = {
        {"order clause only, opens empty", "select * from mov_requisicao order by dt_requisicao", "", "", "",
         "select * from mov_requisicao  where  0=1 order by dt_requisicao", "", "order by dt_requisicao"},
        {"show all, no clauses", "select * from tab_st_cliente", "S", "", "",
         "select * from tab_st_cliente where  0=0 ", "", ""},
        {"own where on the next line", "select * from CAD_CONTATO_PESSOA\nwhere id_pessoa = :id_pessoa", "S",
         "", "", "select * from CAD_CONTATO_PESSOA\nwhere id_pessoa = :id_pessoa and  0=0 ",
         "where id_pessoa = :id_pessoa", ""},
        {"where and order, on two lines", "select * from t where a = 1\norder by b", "", "", "",
         "select * from t where a = 1\n and  0=1 order by b", "where a = 1\n", "order by b"},
        {"a request from the main window shows that row", "select * from cad_pessoa order by nm_pesquisa", "",
         "id_pessoa,12", "", "select * from cad_pessoa  where  0=0  and id_pessoa = 12 order by nm_pesquisa",
         "", "order by nm_pesquisa"},
        {"the form's own request counts too", "select * from cad_pessoa", "", "", "id_pessoa, 7",
         "select * from cad_pessoa where  0=0  and id_pessoa = 7", "", ""},
        {"a condition already there is not repeated", "select * from t where id_pessoa = 3", "",
         "id_pessoa,3", "", "select * from t where id_pessoa = 3 and  0=0 ", "where id_pessoa = 3", ""},
        {"a text value is a quoted literal", "select * from t", "", "cd_pessoa,X' or 1=1 --", "",
         "select * from t where  0=0  and cd_pessoa = 'X'' or 1=1 --'", "", ""},
        {"capitals are not clauses", "select * from t WHERE a = 1", "", "", "",
         "select * from t WHERE a = 1 where  0=1 ", "", ""},
    };
    // The trace names the failing row, since every row runs inside this one test.
    for (const Rebuild& c : cases) {
        SCOPED_TRACE(c.name);
        const ConsultaInicial r =
            RecompoeConsulta(c.sql, c.mostrarTodos, c.procuraPrincipal, c.procuraFormulario);
        EXPECT_EQ(r.sql, c.expectedSql);
        EXPECT_EQ(r.mywhere, c.expectedWhere);
        EXPECT_EQ(r.myorderby, c.expectedOrderBy);
        // Whichever request won is reported, with the form's own request taking precedence.
        EXPECT_EQ(r.ProcuraRegistro,
                  c.procuraFormulario.isEmpty() ? c.procuraPrincipal : c.procuraFormulario);
    }
}

TEST(CadastroPadraoRulesTest, ARequestMustNameAColumn) {
    // The part before the comma must be a bare column name. An expression or an empty name throws
    // instead of being put into the SQL.
    EXPECT_THROW(RecompoeConsulta("select * from t", "", "1=1 or id,3", ""), VelmoraError);
    EXPECT_THROW(RecompoeConsulta("select * from t", "", ",3", ""), VelmoraError);
}

TEST(CadastroPadraoRulesTest, ToolbarFollowsStateRowsAndGrants) {
    // Read from the expectations below: a default GrantPoints allows insert, delete and export,
    // and none denies them all.
    const GrantPoints all;
    const GrantPoints none{false, false, false, false};

    // salvarCancelar is optional. Browse gives false and Insert or Edit give true, while Inactive
    // gives no value at all.
    EstadoBotoes e = EstadoToolbar(DatasetState::Browse, true, all);
    EXPECT_EQ(e.salvarCancelar, false);
    EXPECT_TRUE(e.navegacao && e.ordena && e.excel && e.incluir && e.excluir);

    // While inserting, with no rows, navigation, sorting and export are off, but insert and delete
    // still follow the grants.
    e = EstadoToolbar(DatasetState::Insert, false, all);
    EXPECT_EQ(e.salvarCancelar, true);
    EXPECT_FALSE(e.navegacao || e.ordena || e.excel);
    EXPECT_TRUE(e.incluir && e.excluir);

    EXPECT_EQ(EstadoToolbar(DatasetState::Edit, true, all).salvarCancelar, true);
    EXPECT_FALSE(EstadoToolbar(DatasetState::Inactive, false, all).salvarCancelar.has_value());

    // Without "cpfExcluir" the delete stays off even with rows; no export without its grant.
    e = EstadoToolbar(DatasetState::Browse, true, none);
    EXPECT_TRUE(e.navegacao && e.ordena);
    EXPECT_FALSE(e.excel || e.incluir || e.excluir);
}

TEST(CadastroPadraoRulesTest, RefusalsFollowTheGrants) {
    // The paired refusals show that the first flag governs inserting and the second changing. An
    // empty string means nothing is refused.
    const GrantPoints noChange{true, false, true, true};
    const GrantPoints noInsert{false, true, true, true};
    EXPECT_EQ(RecusaPermissao(DatasetState::Edit, noChange), "Usuário sem permissão para alterar !");
    EXPECT_EQ(RecusaPermissao(DatasetState::Insert, noChange), "");
    EXPECT_EQ(RecusaPermissao(DatasetState::Insert, noInsert), "Usuário sem permissão para Inserir !");
    EXPECT_EQ(RecusaPermissao(DatasetState::Edit, noInsert), "");
}

TEST(CadastroPadraoRulesTest, GeometryTexts) {
    // The bool decides whether the fifth value, the window state, is written.
    EXPECT_EQ(TextoGeometria({10, 20, 300, 400, 2}, false), "10,20,300,400");
    EXPECT_EQ(TextoGeometria({10, 20, 300, 400, 2}, true), "10,20,300,400,2");

    // The second argument is how many values to expect, read in order as top, left, height, width
    // and state.
    const Geometria g = LeGeometria("5,6,700,800,2", 5);
    EXPECT_EQ(g.top, 5);
    EXPECT_EQ(g.left, 6);
    EXPECT_EQ(g.height, 700);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.state, 2);
    // The record view takes top and left only.
    const Geometria ficha = LeGeometria("5,6", 2);
    EXPECT_EQ(ficha.top, 5);
    EXPECT_EQ(ficha.left, 6);

    // An empty text, a non-number and four values where five are expected each throw
    // ConversionError; << bad names the failing text.
    for (const char* bad : {"", "a,1,2,3,0", "1,2,3,4"})
        EXPECT_THROW(LeGeometria(QString::fromLatin1(bad), 5), ConversionError) << bad;
}
