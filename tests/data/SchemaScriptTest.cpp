/*
 * Tests splitSqlScript, which cuts an SQL script into statements with their terminators removed.
 * The first test runs a table of small scripts through it. The second splits the shipped
 * schemaScript and checks that the one stored procedure survives whole.
 */
#include "data/SchemaBuilder.h"

#include <gtest/gtest.h>

namespace {

// Semicolons inside quoted text (including doubled quotes), inside double-quoted identifiers and
// inside comments do not end a statement. Comments are dropped, and a block comment leaves one
// space behind. Empty statements vanish, a last statement without a terminator is kept, and SET
// TERM switches the terminator to any text, in any letter case, producing no statement itself.
TEST(SplitSqlScript, EndsStatementsOnlyAtTheTerminatorOutsideTextAndComments) {
    const struct {
        const char* script;
        QStringList statements;
    } cases[] = {
        {"create table a (x integer);\n\ncreate table b (y integer);",
         {"create table a (x integer)", "create table b (y integer)"}},
        {"insert into t values ('a;b'); select 1 from rdb$database;",
         {"insert into t values ('a;b')", "select 1 from rdb$database"}},
        {"insert into t values ('it''s; here');", {"insert into t values ('it''s; here')"}},
        {"select \"A;B\" from t;", {"select \"A;B\" from t"}},
        {"-- a comment; with a terminator\nselect 1 from t; -- trailing; comment\n", {"select 1 from t"}},
        {"select 1/* ; */from t;", {"select 1 from t"}},
        {"select 1 from t", {"select 1 from t"}},
        {";;  ;\n", {}},
        {"set term ^ ;\n"
         "create procedure p returns (id integer) as\nbegin\n  id = 1;\n  suspend;\nend^\n"
         "set term ; ^\n"
         "insert into t values (1);",
         {"create procedure p returns (id integer) as\nbegin\n  id = 1;\n  suspend;\nend",
          "insert into t values (1)"}},
        {"SET TERM !! ;\nexecute block as begin exit; end!!\nSet Term ; !!\ncommit;",
         {"execute block as begin exit; end", "commit"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitSqlScript(QString::fromUtf8(c.script)), c.statements) << c.script;
}

// The procedure body holds semicolons, so it stays whole only if the script's SET TERM lines are
// honoured; it must end at END, and exactly one such procedure must appear.
TEST(SplitSqlScript, ShippedSchemaKeepsTheProcedureWhole) {
    const QStringList statements = splitSqlScript(schemaScript());
    int procedures = 0;
    for (const QString& s : statements) {
        EXPECT_FALSE(s.isEmpty());
        EXPECT_FALSE(s.startsWith("SET TERM", Qt::CaseInsensitive)) << s.toStdString();
        if (s.startsWith("CREATE PROCEDURE", Qt::CaseInsensitive)) {
            ++procedures;
            EXPECT_TRUE(s.trimmed().endsWith("END")) << s.toStdString();
        }
    }
    EXPECT_EQ(procedures, 1);
}

} // namespace
