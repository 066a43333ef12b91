/*
 * Tests AdicionaID, which gives the next key of a table as its largest key plus one, or 1 when no
 * key is positive. It reads inside the transaction it is given and refuses table or column names
 * that are not plain identifiers.
 */
#include "DatasetTestSupport.h"

#include "data/AdicionaID.h"

#include <stdexcept>

namespace {

using NextKey = DatasetTest;

TEST_F(NextKey, IsTheLargestKeyPlusOneOrOne) {
    exec("create table CAD_X (ID_X integer not null primary key)");
    EXPECT_EQ(AdicionaID(*tr, "CAD_X", "ID_X"), 1);
    exec("insert into CAD_X values (-5)");
    exec("insert into CAD_X values (-9)");
    EXPECT_EQ(AdicionaID(*tr, "CAD_X", "ID_X"), 1); // only the system's own rows
    exec("insert into CAD_X values (41)");
    exec("insert into CAD_X values (7)");
    // Names in lower case work too: with 41, 7, -5 and -9 stored, the result is 42.
    EXPECT_EQ(AdicionaID(*tr, "cad_x", "id_x"), 42);

    // Read inside the given transaction: its own uncommitted rows count.
    executeImmediate(*tr, "insert into CAD_X values (100)");
    EXPECT_EQ(AdicionaID(*tr, "CAD_X", "ID_X"), 101);
    Transaction other(db.connection());
    // Another transaction does not see the uncommitted 100, so it still finds 41 and returns 42.
    EXPECT_EQ(AdicionaID(other, "CAD_X", "ID_X"), 42);
}

TEST_F(NextKey, RefusesNamesThatAreNotPlainIdentifiers) {
    exec("create table CAD_X (ID_X integer not null primary key)");
    for (const char* table : {"CAD_X where 1=0", "CAD_X;", "\"CAD_X\"", "", "CAD X", "CAD_X--"})
        EXPECT_THROW(AdicionaID(*tr, table, "ID_X"), std::invalid_argument) << table;
    EXPECT_THROW(AdicionaID(*tr, "CAD_X", "ID_X) from CAD_X union select max(ID_X"), std::invalid_argument);
    EXPECT_EQ(AdicionaID(*tr, "CAD_X", "ID_X"), 1);
}

} // namespace
