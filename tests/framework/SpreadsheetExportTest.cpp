/*
 * Tests SpreadsheetExport, which writes the rows of a form's open dataset to an xlsx file below a
 * program folder, plus its static helpers for the count statement, the lookup statement and the
 * output file name. Files are read back by extracting parts with the unzip tool and parsing their
 * XML into an Xlsx map of cells and column widths. The fixture creates two tables in an empty
 * database and opens a city dataset and a product dataset with a lookup into it. Progress goes to
 * FakeGauge, each wait-callback flag is appended to aguarde, and shown messages are read back from
 * ScriptedDialogs.
 */
#include "framework/SpreadsheetExport.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/Progress.h"
#include "framework/VelmoraError.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

// ---- reading the file back ----

QByteArray unzipEntry(const QString& path, const QString& entry) {
    // waitForFinished blocks until unzip exits, so the whole entry is read at once from standard
    // output.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, entry});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// One parsed cell: its type attribute and its value, with shared strings already resolved, plus
// the bold flag and number format taken from its style.
struct XlsxCell {
    QString type; // "s" shared text, "n" number
    QString text;
    bool bold = false;
    QString numFmt; // the format code; empty for General
};

// Parses three parts in a fixed order: shared strings, then styles, then the sheet, because sheet
// cells refer to the first two by index.
struct Xlsx {
    QMap<QString, XlsxCell> cells; // by reference, "A1"
    QMap<int, double> widths;      // by column, from 1

    explicit Xlsx(const QString& path) {
        QStringList shared;
        // Every <t> element is appended in document order, so a shared-string index in the sheet
        // is a position in this list.
        QXmlStreamReader ss(unzipEntry(path, "xl/sharedStrings.xml"));
        while (!ss.atEnd())
            if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
                shared << ss.readElementText();

        QMap<int, QString> formats;
        QList<bool> boldFonts;
        QList<std::pair<int, int>> xfs; // numFmtId, fontId
        // A numFmt maps a format id to its code. Each <font> adds a false entry, and a later <b>
        // marks the most recent font bold. Each xf inside cellXfs becomes a style index mapped to
        // (numFmtId, fontId).
        QXmlStreamReader st(unzipEntry(path, "xl/styles.xml"));
        bool inXfs = false;
        while (!st.atEnd()) {
            const auto token = st.readNext();
            // The end of cellXfs is checked before the start-element filter, since an end tag
            // would otherwise be skipped; xf elements outside cellXfs are ignored.
            if (token == QXmlStreamReader::EndElement && st.name() == u"cellXfs")
                inXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto a = st.attributes();
            if (st.name() == u"numFmt")
                formats[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
            else if (st.name() == u"font")
                boldFonts << false;
            else if (st.name() == u"b" && !boldFonts.isEmpty())
                boldFonts.last() = true;
            else if (st.name() == u"cellXfs")
                inXfs = true;
            else if (st.name() == u"xf" && inXfs)
                xfs.append({a.value("numFmtId").toInt(), a.value("fontId").toInt()});
        }

        // A col element spreads its width over every column from min to max. A c element starts a
        // cell and remembers its reference, and the v that follows fills in that cell's text.
        QXmlStreamReader sh(unzipEntry(path, "xl/worksheets/sheet1.xml"));
        QString ref;
        while (!sh.atEnd()) {
            if (sh.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = sh.attributes();
            if (sh.name() == u"col") {
                for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                    widths[c] = a.value("width").toDouble();
            } else if (sh.name() == u"c") {
                ref = a.value("r").toString();
                XlsxCell cell;
                // A cell without a t attribute counts as a number. A missing s reads as 0, which
                // selects the first cellXfs entry. Ids with no numFmt element give an empty
                // format, which the tests read as General.
                cell.type = a.hasAttribute("t") ? a.value("t").toString() : QStringLiteral("n");
                const auto xf = xfs.value(a.value("s").toInt());
                cell.bold = boldFonts.value(xf.second);
                cell.numFmt = formats.value(xf.first);
                // The cell is recorded even without a v child, so contains() checks whether the
                // exporter wrote the cell at all.
                cells[ref] = cell;
            } else if (sh.name() == u"v") {
                XlsxCell& cell = cells[ref];
                const QString v = sh.readElementText();
                // Shared-string cells hold an index into the shared list; all others keep their
                // raw value text.
                cell.text = cell.type == u"s" ? shared.value(v.toInt()) : v;
            }
        }
    }
};

struct FakeGauge : Progress {
    int min = -1, max = -1, val = 0;
    void setRange(int minimum, int maximum) override {
        min = minimum;
        max = maximum;
    }
    void setValue(int value) override { val = value; }
    int value() const override { return val; }
    int maximum() const override { return max; }
};

// ---- the statements ----

TEST(SpreadsheetExportText, CountStatementTakesTheTextBetweenFromAndOrder) {
    // The count keeps the text from "from" up to, but not including, any "order by", trimmed at
    // the end; line breaks inside the kept text remain.
    const std::pair<QString, QString> cases[] = {
        {"select a, b from T where 0=0 order by a", " select count(*) as qtde from T where 0=0"},
        {"select * from T where x = :x", " select count(*) as qtde from T where x = :x"},
        {"select *\nfrom T\nwhere 0=0\norder by a", " select count(*) as qtde from T\nwhere 0=0"},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(SpreadsheetExport::sqlContagem(sql), expected) << sql.toStdString();
}

TEST(SpreadsheetExportText, LookupStatementNarrowsTheListToTheKey) {
    struct Case {
        QString sql;
        QStringList keyFields, keys;
        QString expected;
    };
    // An existing where keeps its casing and gains the key condition joined with "and"; without
    // one, a where is added. Each key field pairs with the key at the same position, and values
    // are quoted with embedded quotes doubled. The select list becomes the single result field,
    // and the order by is dropped.
    const Case cases[] = {
        {"select ID_CIDADE, NM_CIDADE from CIDADE order by NM_CIDADE",
         {"ID_CIDADE"},
         {"7"},
         " select NM_CIDADE from CIDADE where ID_CIDADE = '7'"},
        {"Select * From CIDADE Where ST_ATIVO = 's' Order By 2",
         {"ID_CIDADE"},
         {"7"},
         " select NM_CIDADE from CIDADE Where ST_ATIVO = 's' and ID_CIDADE = '7'"},
        {"select * from CIDADE",
         {"SG", "ID_CIDADE"},
         {"S'P", "7"},
         " select NM_CIDADE from CIDADE where SG = 'S''P' and ID_CIDADE = '7'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadsheetExport::sqlLookup(c.sql, "NM_CIDADE", c.keyFields, c.keys), c.expected)
            << c.sql.toStdString();
}

TEST(SpreadsheetExportText, TheFileNameNamesAFileInTheExcelFolderOnly) {
    const QString dir = QStringLiteral("/opt/velmora");
    // Both path separators and the characters : * ? " < > | become underscores, so "../../etc/x"
    // stays a single file inside the output folder; dots are left as they are.
    const std::pair<QString, QString> cases[] = {
        {"Cadastro de Clientes", "/opt/velmora/Excel/Cadastro de Clientes.xlsx"},
        {"Leituras/Equipamentos", "/opt/velmora/Excel/Leituras_Equipamentos.xlsx"},
        {"../../etc/x", "/opt/velmora/Excel/.._.._etc_x.xlsx"},
        {"a\\b:c*?\"<>|", "/opt/velmora/Excel/a_b_c______.xlsx"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SpreadsheetExport::arquivoSaida(dir, name), expected) << name.toStdString();
}

// ---- the export ----

//   ID_PROD CD_PROD QT_ESTOQUE VL_PRECO DT_COMPRA  ID_CIDADE
//   1       00123   5          1234.50  2024-03-05 7 (Campinas)
//   2       ABC     null       null     null       null
//   3       X       1          1.00     null       8           (outside the form's filter)
class SpreadsheetExportTest : public ::testing::Test {
protected:
    // A fresh empty database for each test, so the tables created in SetUp never exist beforehand.
    TestDatabase db{TestDatabase::Empty};
    // Declared before the datasets, so it is destroyed after them; both datasets read through it.
    std::unique_ptr<Transaction> tr;
    std::unique_ptr<Dataset> cidades, produtos;
    // Stands in for the program folder; exports are written below it and removed with it.
    QTemporaryDir programa;
    ScriptedDialogs dialogs;
    Dialogs::Scope scope{dialogs};
    FakeGauge gauge;
    QList<bool> aguarde;
    // Title and field-name pairs. lkCidade is the lookup field added in SetUp, and this order
    // fixes the cell letters A to E.
    QList<SpreadsheetColumn> grade{{"Código", "CD_PROD"},
                                   {"Qtde", "QT_ESTOQUE"},
                                   {"Preço", "VL_PRECO"},
                                   {"Cidade", "lkCidade"},
                                   {"Compra", "DT_COMPRA"}};

    void SetUp() override {
        // The Xlsx reader shells out to unzip, so the fixture stops here when it is not installed.
        ASSERT_FALSE(QStandardPaths::findExecutable("unzip").isEmpty())
            << "the tests read the files with unzip";
        tr = std::make_unique<Transaction>(db.connection());
        {
            // The tables are created and committed in their own transaction before the inserts run
            // in a second one.
            Transaction t(db.connection());
            executeImmediate(
                t, "create table CIDADE (ID_CIDADE integer not null primary key, NM_CIDADE varchar(40))");
            executeImmediate(
                t, "create table PROD (ID_PROD integer not null primary key, CD_PROD varchar(10), "
                   "QT_ESTOQUE integer, VL_PRECO numeric(15,2), DT_COMPRA date, ID_CIDADE integer)");
            t.commit();
        }
        Transaction t(db.connection());
        for (const char* sql :
             {"insert into CIDADE values (7, 'Campinas')", "insert into CIDADE values (8, 'Santos')",
              "insert into PROD values (1, '00123', 5, 1234.50, '2024-03-05', 7)",
              "insert into PROD values (2, 'ABC', null, null, null, null)",
              "insert into PROD values (3, 'X', 1, 1, null, 8)"})
            executeImmediate(t, sql);
        t.commit();

        // The products query has a "where 0=0 and" filter and an order by, like a form's query.
        // ID_PROD < 3 leaves row 3 out, and the export must keep that out.
        cidades = std::make_unique<Dataset>(*tr, "select * from CIDADE order by NM_CIDADE");
        produtos =
            std::make_unique<Dataset>(*tr, "select * from PROD where 0=0 and ID_PROD < 3 order by ID_PROD");
        // The export copies this display format into the price column's number format, as the C2
        // expectation shows.
        produtos->defineField("VL_PRECO").setDisplayFormat("#,##0.00");
        // lkCidade resolves ID_CIDADE to NM_CIDADE through cidades, which is opened before
        // produtos.
        produtos->addLookupField("lkCidade", ColumnType::VarChar, "ID_CIDADE", cidades.get(), "ID_CIDADE",
                                 "NM_CIDADE", 40);
        cidades->open();
        produtos->open();
    }

    // Runs one export into programa with the gauge and a callback that appends each flag to
    // aguarde. It then keeps the record count in quantidade and returns the path, which is empty
    // when the export stopped.
    QString exporta(const QList<SpreadsheetColumn>& columns, const QString& name = "Produtos") {
        SpreadsheetExport exportacao(*produtos, columns);
        const QString path =
            exportacao.GeraArquivo(programa.path(), name, gauge, [this](bool on) { aguarde << on; });
        quantidade = exportacao.iQtdeRegistros;
        return path;
    }
    // Stays -1 until an export has run.
    qint64 quantidade = -1;
};

TEST_F(SpreadsheetExportTest, WritesTypedCellsUnderABoldTitleRow) {
    // The cursor is moved to the last record, so the test can later check that the export leaves
    // recNo and the SQL as they were.
    produtos->last();
    const QString sql = produtos->sql();

    const QString path = exporta(grade);
    ASSERT_EQ(path, QDir(programa.path()).filePath("Excel/Produtos.xlsx"));
    const Xlsx x(path);

    const QStringList titles{"Código", "Qtde", "Preço", "Cidade", "Compra"};
    for (int c = 0; c < titles.size(); ++c) {
        // 'A' + c gives the column letter, so the titles land in A1 to E1.
        const XlsxCell cell = x.cells.value(QString(QChar(u'A' + c)) + u'1');
        EXPECT_EQ(cell.text, titles[c]);
        EXPECT_TRUE(cell.bold) << titles[c].toStdString();
    }
    struct Expected {
        const char* ref;
        const char* type;
        QString text;
        QString numFmt;
    };
    // Row 3 is product 2. Its null quantity and price are written as 0 in number cells, while its
    // null city and date produce no cell at all.
    const Expected expected[] = {
        {"A2", "s", "00123", ""},           // leading zeros kept: text
        {"B2", "n", "5", ""},               // integer
        {"C2", "n", "1234.5", "#,##0.00"},  // money in the field's format
        {"D2", "s", "Campinas", ""},        // lookup resolved
        {"E2", "n", "45356", "dd/mm/yyyy"}, // a date the spreadsheet can sort: 2024-03-05
        {"A3", "s", "ABC", ""},
        {"B3", "n", "0", ""},
        {"C3", "n", "0", "#,##0.00"},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(x.cells.contains(e.ref)) << e.ref;
        const XlsxCell cell = x.cells.value(e.ref);
        EXPECT_EQ(cell.type, e.type) << e.ref;
        EXPECT_EQ(cell.text, e.text) << e.ref;
        EXPECT_EQ(cell.numFmt, e.numFmt) << e.ref;
        EXPECT_FALSE(cell.bold) << e.ref;
    }
    EXPECT_FALSE(x.cells.contains("D3")) << "no city: empty cell";
    EXPECT_FALSE(x.cells.contains("E3"));
    EXPECT_FALSE(x.cells.contains("A4")) << "the form's filter holds";

    // Fitted: every column at least as wide as its widest text.
    const int widest[] = {6, 4, 8, 8, 10};
    // Each minimum is the length of the longest title or shown value in that column, for example
    // 10 for a dd/mm/yyyy date in column 5.
    for (int c = 1; c <= 5; ++c)
        EXPECT_GE(x.widths.value(c), widest[c - 1]) << "column " << c;
    // The date column is wider than the quantity column, so widths are fitted per column rather
    // than fixed.
    EXPECT_GT(x.widths.value(5), x.widths.value(2));

    EXPECT_EQ(quantidade, 2);
    EXPECT_EQ(gauge.min, 0);
    EXPECT_EQ(gauge.max, 5);
    EXPECT_EQ(gauge.val, 5);
    // Each export switches the wait callback on once and off once.
    EXPECT_EQ(aguarde, (QList<bool>{true, false}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The form's dataset is where it was.
    EXPECT_EQ(produtos->sql(), sql);
    EXPECT_EQ(produtos->recNo(), 2);

    // A second export replaces the file.
    produtos->close();
    produtos->setSql("select * from PROD where 0=0 and ID_PROD = 3");
    produtos->open();
    EXPECT_EQ(exporta(grade), path);
    const Xlsx again(path);
    EXPECT_EQ(again.cells.value("A2").text, "X");
    EXPECT_EQ(again.cells.value("D2").text, "Santos");
    EXPECT_FALSE(again.cells.contains("A3"));
}

TEST_F(SpreadsheetExportTest, StopsWithTheSystemsMessages) {
    const QString excel = QDir(programa.path()).filePath("Excel");

    // Nothing to export: no folder, no file.
    produtos->close();
    // With no rows the export warns and returns empty, before creating the folder or calling the
    // wait callback.
    produtos->setSql("select * from PROD where 0=1");
    produtos->open();
    EXPECT_TRUE(exporta(grade).isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, "Não foi encontrado nenhum registro para geração do arquivo.");
    EXPECT_EQ(dialogs.messages()[0].caption, "Aviso do Sistema");
    EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Warning);
    EXPECT_FALSE(QFileInfo::exists(excel));
    EXPECT_TRUE(aguarde.isEmpty());

    // The old file cannot be deleted.
    produtos->close();
    produtos->setSql("select * from PROD");
    produtos->open();
    dialogs.clear();
    const QString blocked = QDir(excel).filePath("Produtos.xlsx");
    // A directory with content sitting at the file's path cannot be deleted as a file. The export
    // returns an empty path with one warning, and the callback has still been turned on and off.
    ASSERT_TRUE(QDir().mkpath(QDir(blocked).filePath("inside")));
    EXPECT_TRUE(exporta(grade).isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, "Não foi possivel deletar o arquivo " +
                                              QDir::toNativeSeparators(blocked) +
                                              "\nFeche este arquivo caso esteja em uso.");
    EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Warning);
    EXPECT_EQ(aguarde, (QList<bool>{true, false}));

    // The folder cannot be created: something else holds its name.
    QTemporaryDir other;
    // A plain file with the folder's name stops the folder from being created. This case throws
    // VelmoraError carrying the native path instead of showing a message; GeraArquivo is called
    // here without a callback.
    QFile squatter(QDir(other.path()).filePath("Excel"));
    ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
    squatter.close();
    SpreadsheetExport exportacao(*produtos, grade);
    try {
        exportacao.GeraArquivo(other.path(), "Produtos", gauge);
        // Reached only when GeraArquivo returns without throwing.
        ADD_FAILURE() << "no error";
    } catch (const VelmoraError& e) {
        EXPECT_EQ(e.message(), "Não pode ser Criado o Diretório " +
                                   QDir::toNativeSeparators(QDir(other.path()).filePath("Excel")));
    }
}

TEST_F(SpreadsheetExportTest, AnErrorInTheRowsStillClosesTheFileAndHidesTheGauge) {
    // A column naming a field that does not exist makes the row pass throw DatasetError. Even so,
    // the gauge reaches its maximum, the callback is turned off, and the file is left with its
    // title row, including F1.
    QList<SpreadsheetColumn> columns = grade;
    columns.append(SpreadsheetColumn{"Calculado", "NAO_EXISTE"});
    EXPECT_THROW(exporta(columns), DatasetError);
    EXPECT_EQ(gauge.val, gauge.max);
    EXPECT_EQ(aguarde, (QList<bool>{true, false}));
    const QString path = QDir(programa.path()).filePath("Excel/Produtos.xlsx");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(Xlsx(path).cells.value("F1").text, "Calculado");
}

} // namespace
