/*
 * Free helpers for Brazilian number and date texts, tax numbers and the mail request file; none of
 * them keeps state. The CPF and CNPJ checks share validTaxNumber, which rebuilds the base digits
 * with both modulus-11 digits and compares the result with the input. The month helpers write
 * "MM/YYYY" texts, and DiasDoMes reads one through toInteger, so a non-numeric part raises
 * ConversionError.
 */
#include "framework/UnFuncoes.h"

#include "framework/ConversionError.h"
#include "framework/VelmoraError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextStream>

#include <array>
#include <span>

namespace UnFuncoes {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Modulus-11 check digit shared by CNPJ and CPF.
int checkDigit(const QString& digits, std::span<const int> weights) {
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
        sum += (digits.at(qsizetype(i)).unicode() - u'0') * weights[i];
    const int remainder = sum % 11;
    // For example, a sum of 100 leaves remainder 1 and gives digit 0, while a sum of 105 leaves 6
    // and gives 5.
    return remainder < 2 ? 0 : 11 - remainder;
}

// The base digits followed by both computed check digits must be the whole text.
bool validTaxNumber(const QString& text, qsizetype baseLength, std::span<const int> firstWeights,
                    std::span<const int> secondWeights) {
    // Text shorter than the base is rejected before left() and at() read it. Text longer than base
    // plus two digits fails the final comparison.
    if (text.size() < baseLength)
        return false;
    QString expected = text.left(baseLength);
    for (QChar c : expected)
        if (!isAsciiDigit(c))
            return false;
    expected += QChar(u'0' + checkDigit(expected, firstWeights));
    // The second digit is computed over the base plus the first check digit, which is why expected
    // grows first and why the second weight table is one longer.
    expected += QChar(u'0' + checkDigit(expected, secondWeights));
    // The rebuilt text holds digits only, so a number written with dots, dashes or slashes does
    // not match.
    return text == expected;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

QString monthYear(const QDate& date) {
    // The month is padded to two digits and the year to four, e.g. March 2024 gives "03/2024".
    return QStringLiteral("%1/%2").arg(date.month(), 2, 10, QChar(u'0')).arg(date.year(), 4, 10, QChar(u'0'));
}

// Sunday first, as the week of the month counts.
int sundayBasedWeekday(const QDate& date) {
    // dayOfWeek runs from Monday 1 to Sunday 7, so the remainder maps Sunday to 0 and Saturday to
    // 6.
    return date.dayOfWeek() % 7;
}

} // namespace

QString ExtraiCampo(const QString& text, int field, QChar separator) {
    const QStringList fields = text.split(separator);
    // split keeps empty parts, so "a;;b" has three fields. Field 0 or a number past the count
    // throws.
    if (field < 1 || field > fields.size())
        throw VelmoraError(QStringLiteral("Campo não encontrado."));
    return fields.at(field - 1);
}

QString ValorParaSQL(const QString& text) {
    QString result;
    result.reserve(text.size());
    // Every dot is dropped as grouping and every comma becomes the decimal point, so "1.234,56"
    // becomes "1234.56".
    for (QChar c : text) {
        if (c == u',')
            result += u'.';
        else if (c != u'.')
            result += c;
    }
    return result;
}

QString TrocaSeparadorDecimal(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c == u',')
            c = u'.';
        else if (c == u'.')
            c = u',';
    }
    return result;
}

QString RemoveAspas(const QString& text) {
    return QString(text).remove(u'"');
}

QString RemovePontos(const QString& text) {
    return QString(text).remove(u'.');
}

QString RepeteCaractere(QChar character, int count) {
    // A zero or negative count gives an empty text, so ZerosEsquerda returns a text already at or
    // past the width unchanged rather than cutting it.
    return count > 0 ? QString(count, character) : QString();
}

QString ZerosEsquerda(const QString& text, int width) {
    return RepeteCaractere(u'0', width - int(text.size())) + text;
}

QString SeTexto(bool condition, const QString& whenTrue, const QString& whenFalse) {
    return condition ? whenTrue : whenFalse;
}

QString DataArquivo(const QString& path) {
    const QDateTime modified = QFileInfo(path).lastModified();
    if (!modified.isValid())
        return {};
    return modified.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool ValidaCNPJ(const QString& text) {
    static constexpr std::array first{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array second{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return validTaxNumber(text, 12, first, second);
}

bool ValidaCPF(const QString& text) {
    static constexpr std::array first{10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array second{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return validTaxNumber(text, 9, first, second);
}

int DiasDoMes(const QString& monthYear) {
    // The month is read from positions 0–1 and the year from positions 3–6. A text too short
    // yields an empty part, which toInteger rejects.
    const int month = toInteger(monthYear.mid(0, 2));
    const int year = toInteger(monthYear.mid(3, 4));
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        // Full Gregorian rule: closing periods of February 2100 must end on the 28th.
        return isLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

QString MesAnterior(const QDate& date) {
    return monthYear(date.addMonths(-1));
}

QString MesSeguinte(const QDate& date) {
    return monthYear(date.addMonths(1));
}

int SemanaDoMes(const QDate& date) {
    const QDate first(date.year(), date.month(), 1);
    // Adds the offset of the month's first day. For example, if the 1st is a Wednesday (3), day 5
    // gives (4 + 3) / 7 + 1 = 2.
    return (date.day() - 1 + sundayBasedWeekday(first)) / 7 + 1;
}

QString DataPorExtenso(const QDate& date) {
    static const std::array<const char16_t*, 7> weekdays{u"Domingo",      u"Segunda-feira", u"Terça-feira",
                                                         u"Quarta-feira", u"Quinta-feira",  u"Sexta-feira",
                                                         u"Sábado"};
    static const std::array<const char16_t*, 12> months{u"Janeiro",  u"Fevereiro", u"Março",    u"Abril",
                                                        u"Maio",     u"Junho",     u"Julho",    u"Agosto",
                                                        u"Setembro", u"Outubro",   u"Novembro", u"Dezembro"};
    return QStringLiteral("Hoje é %1, %2 de %3 de %4")
        .arg(QString::fromUtf16(weekdays[std::size_t(sundayBasedWeekday(date))]))
        .arg(date.day())
        .arg(QString::fromUtf16(months[std::size_t(date.month() - 1)]))
        .arg(date.year());
}

void GravaRascunhoEmail(const QString& folder, const QString& name, const QString& sender,
                        const QString& addressee, const QString& blindCopy, const QString& subject,
                        const QString& body, const QString& attachment) {
    // The name comes from customer data: one with a separator or a dot-dot would leave the outbox.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        return;
    // Opened with Truncate, so an earlier request file of the same name in that folder is
    // overwritten.
    QFile file(QDir::toNativeSeparators(QDir(folder).filePath(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    // The stream is declared after the file, so it is destroyed first and flushes its text before
    // QFile closes.
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "De: " << sender << '\n'
        << "Para: " << addressee << '\n'
        << "Cco: " << blindCopy << '\n'
        << "Assunto: " << subject << '\n'
        << "Corpo: " << body << '\n'
        << "Anexo: " << attachment << '\n';
}

int toInteger(const QString& text) {
    bool ok = false;
    // Any failed conversion, including an empty text, raises ConversionError instead of returning
    // 0.
    const int value = text.toInt(&ok);
    if (!ok)
        throw ConversionError::invalidInteger(text);
    return value;
}

} // namespace UnFuncoes
