/*
 * Tests the UnFuncoes helpers: field extraction from separated text, number-text conversions,
 * padding, month/year date arithmetic, week of month, dates written out in Portuguese, tax-number
 * check digits, file modification time text, and e-mail draft files. Depending on the helper,
 * failures surface as VelmoraError, ConversionError, an empty or zero result, or are silently
 * ignored.
 */
#include "framework/UnFuncoes.h"
#include "framework/ConversionError.h"
#include "framework/VelmoraError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace UnFuncoes;

namespace {

// One ExtraiCampo case: the text, the field number counted from 1, the separator, and the expected
// field.
struct FieldCase {
    QString text;
    int field;
    QChar separator;
    QString expected;
};

TEST(ExtraiCampo, ReturnsTheFieldBetweenSeparators) {
    // Empty fields, whether between adjacent separators or after a trailing one, come back as
    // empty strings, and text without the separator forms a single field.
    const FieldCase cases[] = {
        {"10,20,,40", 1, u',', "10"}, {"10,20,,40", 3, u',', ""}, {"10,20,,40", 4, u',', "40"},
        {"a", 1, u',', "a"},          {"a,", 2, u',', ""},        {"", 1, u',', ""},
        {"a;b", 2, u';', "b"},        {"a,b", 1, u';', "a,b"},    {"Ficha,12,30", 3, u',', "30"},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(ExtraiCampo(c.text, c.field, c.separator), c.expected)
            << c.text.toStdString() << " #" << c.field;
}

TEST(ExtraiCampo, MissingFieldRaisesCampoNaoEncontrado) {
    // Field numbers below 1 or past the last field throw. The empty string counts as one empty
    // field, so field 2 of it fails.
    const std::pair<QString, int> cases[] = {{"10,20,,40", 5}, {"a", 0}, {"a", -1}, {"", 2}};
    for (const auto& [text, field] : cases) {
        try {
            ExtraiCampo(text, field, u',');
            ADD_FAILURE() << "no error for field " << field << " of " << text.toStdString();
        } catch (const VelmoraError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Campo não encontrado."));
            EXPECT_STREQ(e.what(), "Campo não encontrado.");
        }
    }
}

TEST(TextConversions, SeparatorsQuotesAndDots) {
    struct Case {
        QString (*function)(const QString&);
        QString input;
        QString expected;
    };
    // ValorParaSQL drops thousands dots and turns the decimal comma into a point.
    // TrocaSeparadorDecimal swaps commas and points in a single pass, so a format mask converts
    // too. RemoveAspas drops every double quote, and RemovePontos drops every dot.
    const Case cases[] = {
        {ValorParaSQL, "1.234,56", "1234.56"},
        {ValorParaSQL, "1.234.567,8", "1234567.8"},
        {ValorParaSQL, "-12", "-12"},
        {ValorParaSQL, "", ""},
        {TrocaSeparadorDecimal, "1,234.56", "1.234,56"},
        {TrocaSeparadorDecimal, "#,##0.00", "#.##0,00"},
        {TrocaSeparadorDecimal, "R$ 10", "R$ 10"},
        {RemoveAspas, "\"C:\\Velmora\\dados.fdb\"", "C:\\Velmora\\dados.fdb"},
        {RemoveAspas, "a\"\"b", "ab"},
        {RemovePontos, "1.234.567,89", "1234567,89"},
        {RemovePontos, "...", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.function(c.input), c.expected) << c.input.toStdString();
}

TEST(Padding, RepeteCaractereAndZerosEsquerda) {
    EXPECT_EQ(RepeteCaractere(u'0', 3), "000");
    EXPECT_EQ(RepeteCaractere(u'x', 0), "");
    // A negative count behaves like zero and yields an empty string.
    EXPECT_EQ(RepeteCaractere(u'x', -2), "");

    // ZerosEsquerda pads on the left up to the width and never cuts longer text; width 0 leaves
    // the text unchanged.
    const std::tuple<QString, int, QString> cases[] = {
        {"7", 2, "07"}, {"123", 2, "123"}, {"12", 2, "12"},
        {"", 3, "000"}, {"5", 0, "5"},     {"42", 6, "000042"},
    };
    for (const auto& [text, width, expected] : cases)
        EXPECT_EQ(ZerosEsquerda(text, width), expected) << text.toStdString() << " width " << width;
}

TEST(SeTexto, ChoosesByCondition) {
    EXPECT_EQ(SeTexto(true, "NULL", "12"), "NULL");
    EXPECT_EQ(SeTexto(false, "NULL", "12"), "12");
}

// The file time is set explicitly so the expected text is fixed. The result is dd/mm/yyyy hh:mm:ss
// with zero padding, and a missing file gives an empty string.
TEST(DataArquivo, ModificationTimeInBrazilianShortDateAndLongTime) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("velmora.exe");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(
        file.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9)), QFileDevice::FileModificationTime));
    file.close();

    EXPECT_EQ(DataArquivo(path), "29/02/2024 07:05:09");
    EXPECT_EQ(DataArquivo(dir.filePath("missing.exe")), "");
}

TEST(TaxNumbers, ValidaCNPJ) {
    // Only the bare 14-digit form passes. Punctuation, a wrong check digit in either position, a
    // length off by one, a letter, and empty text all fail.
    const std::pair<QString, bool> cases[] = {
        {"11222333000181", true},
        {"00806360837700", true},      // remainder below 2 gives check digit 0
        {"11.222.333/0001-81", false}, // right digits, but punctuation is not a digit
        {"11222333000182", false},
        {"11222333000171", false},
        {"1122233300018", false},
        {"112223330001810", false},
        {"11a22333000181", false},
        {"1122233300018a", false},
        {"", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(ValidaCNPJ(text), valid) << text.toStdString();
}

TEST(TaxNumbers, ValidaCPF) {
    // The same shape for 11-digit CPF numbers: formatting, either check digit wrong, a length off
    // by one, a letter, and empty text all fail.
    const std::pair<QString, bool> cases[] = {
        {"52998224725", true}, {"70499962206", true}, // first check digit from remainder 1 is 0, not 10
        {"73662585120", true}, {"529.982.247-25", false}, {"52998224724", false}, {"52998224715", false},
        {"5299822472", false}, {"529982247250", false},   {"5299822472x", false}, {"", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(ValidaCPF(text), valid) << text.toStdString();
}

TEST(DiasDoMes, LastDayOfTheMonth) {
    // Input is mm/yyyy. February follows the Gregorian leap rule (2000 is leap, 1900 and 2100 are
    // not), and a month outside 1 to 12 gives 0 instead of throwing.
    const std::pair<QString, int> cases[] = {
        {"01/2019", 31}, {"03/2019", 31}, {"04/2019", 30}, {"06/2019", 30}, {"07/2019", 31}, {"08/2019", 31},
        {"09/2019", 30}, {"11/2019", 30}, {"12/2019", 31}, {"02/2019", 28}, {"02/2024", 29}, {"02/2000", 29},
        {"02/2100", 28}, {"02/1900", 28}, {"13/2024", 0},  {"00/2024", 0},
    };
    for (const auto& [monthYear, days] : cases)
        EXPECT_EQ(DiasDoMes(monthYear), days) << monthYear.toStdString();
}

TEST(DiasDoMes, NonDigitsRaiseConversionError) {
    // Non-digits in either part, a one-digit month, empty text and blanks all throw
    // ConversionError.
    for (const QString& text : QStringList{"ab/2024", "02/20x4", "2/2024", "", "  /    "})
        EXPECT_THROW(DiasDoMes(text), ConversionError) << text.toStdString();
}

TEST(MesAnteriorSeguinte, NeighbouringMonthAsMonthSlashYear) {
    // Results are zero-padded mm/yyyy, and the year rolls over at both ends: January goes back to
    // December of the year before, and December forward to January of the next.
    const std::tuple<QDate, QString, QString> cases[] = {
        {QDate(2016, 1, 15), "12/2015", "02/2016"},
        {QDate(2019, 3, 31), "02/2019", "04/2019"},
        {QDate(2019, 12, 31), "11/2019", "01/2020"},
        {QDate(2024, 2, 29), "01/2024", "03/2024"},
    };
    for (const auto& [date, before, after] : cases) {
        EXPECT_EQ(MesAnterior(date), before) << date.toString().toStdString();
        EXPECT_EQ(MesSeguinte(date), after) << date.toString().toStdString();
    }
    // Every day of January 2016 is checked, so the previous month never depends on the day.
    for (QDate day(2016, 1, 1); day.month() == 1; day = day.addDays(1))
        EXPECT_EQ(MesAnterior(day), "12/2015") << day.day();
}

TEST(SemanaDoMes, WeeksStartOnSunday) {
    // Week 1 runs from day 1 through the first Saturday, and each Sunday starts a new week. May
    // 2024 starts on a Wednesday, so days 1 to 4 are week 1, Sunday the 5th opens week 2, and the
    // 31st falls in week 5.
    const std::pair<QDate, int> cases[] = {
        // May 2024 begins on a Wednesday
        {QDate(2024, 5, 1), 1},
        {QDate(2024, 5, 4), 1},
        {QDate(2024, 5, 5), 2},
        {QDate(2024, 5, 11), 2},
        {QDate(2024, 5, 12), 3},
        {QDate(2024, 5, 31), 5},
        // June 2024 begins on a Saturday
        {QDate(2024, 6, 1), 1},
        {QDate(2024, 6, 2), 2},
        {QDate(2024, 6, 30), 6},
        // September 2024 begins on a Sunday
        {QDate(2024, 9, 1), 1},
        {QDate(2024, 9, 7), 1},
        {QDate(2024, 9, 8), 2},
        {QDate(2024, 9, 30), 5},
    };
    for (const auto& [date, week] : cases)
        EXPECT_EQ(SemanaDoMes(date), week) << date.toString(Qt::ISODate).toStdString();
}

TEST(DataPorExtenso, WeekdayAndMonthNames) {
    // The text is "Hoje é", the weekday name, the unpadded day, "de", the month name, "de", and
    // the year.
    const std::pair<QDate, QString> cases[] = {
        {QDate(2024, 9, 1), "Hoje é Domingo, 1 de Setembro de 2024"},
        {QDate(2024, 3, 5), "Hoje é Terça-feira, 5 de Março de 2024"},
        {QDate(2024, 12, 25), "Hoje é Quarta-feira, 25 de Dezembro de 2024"},
        {QDate(2024, 6, 1), "Hoje é Sábado, 1 de Junho de 2024"},
        {QDate(2016, 1, 4), "Hoje é Segunda-feira, 4 de Janeiro de 2016"},
    };
    for (const auto& [date, text] : cases)
        EXPECT_EQ(DataPorExtenso(date), text);
}

// Each test gets a temporary folder holding an outbox whose name contains a space and non-ASCII
// characters.
class GravaRascunhoEmailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        outbox = dir.filePath("Caixa de Saída");
        ASSERT_TRUE(QDir().mkpath(outbox));
    }

    static QStringList linesOf(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        // Splitting on newlines and dropping one trailing empty entry keeps a final newline from
        // counting as a line.
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Sender, recipient, copy, body and attachment are fixed, so only the folder, name and subject
    // vary between calls.
    void write(const QString& folder, const QString& name, const QString& subject) {
        GravaRascunhoEmail(folder, name, "empresa@velmora.com.br", "cliente@exemplo.com.br",
                           "empresa@velmora.com.br", subject, "Demonstrativo de Leitura dos Contadores.txt",
                           "Demonstrativo.pdf");
    }

    QTemporaryDir dir;
    QString outbox;
};

TEST_F(GravaRascunhoEmailTest, WritesTheSixLinesInUtf8AndOverwrites) {
    const QString name = "Demonstrativo - Gráfica São João.cfe";
    // Writing twice with different subjects checks that the second call replaces the file rather
    // than appending to it.
    write(outbox, name, "primeiro");
    write(outbox, name, "Demonstrativo - Gráfica São João");

    EXPECT_EQ(linesOf(QDir(outbox).filePath(name)), (QStringList{
                                                        "De: empresa@velmora.com.br",
                                                        "Para: cliente@exemplo.com.br",
                                                        "Cco: empresa@velmora.com.br",
                                                        "Assunto: Demonstrativo - Gráfica São João",
                                                        "Corpo: Demonstrativo de Leitura dos Contadores.txt",
                                                        "Anexo: Demonstrativo.pdf",
                                                    }));
}

TEST_F(GravaRascunhoEmailTest, FailureIsSwallowed) {
    // A missing folder produces neither an exception nor a file.
    EXPECT_NO_THROW(write(dir.filePath("no such folder"), "a.cfe", "x"));
    EXPECT_FALSE(QFile::exists(dir.filePath("no such folder/a.cfe")));
}

TEST_F(GravaRascunhoEmailTest, NameNeverLeavesTheFolder) {
    for (const QString& name : QStringList{"../escape.cfe", "..\\escape.cfe", "Cliente S/A.cfe"})
        EXPECT_NO_THROW(write(outbox, name, "x")) << name.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.cfe")));
    EXPECT_TRUE(QDir(outbox).isEmpty());
}

} // namespace
