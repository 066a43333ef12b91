#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// Free helpers shared by the forms and processes: Brazilian number and date texts, delimited
// fields, closing-period calendar, tax numbers and the e-mail request file.
namespace UnFuncoes {

// Field `field` (from 1) of `text` split at `separator`; adjacent separators make an empty field.
// Throws VelmoraError "Campo não encontrado." when there is no such field.
QString ExtraiCampo(const QString& text, int field, QChar separator);

// "1.234,56" -> "1234.56": the display number as SQL wants it.
QString ValorParaSQL(const QString& text);
// Swaps "," and "." (display masks for the spreadsheet).
QString TrocaSeparadorDecimal(const QString& text);
QString RemoveAspas(const QString& text);
QString RemovePontos(const QString& text);

QString RepeteCaractere(QChar character, int count);
QString ZerosEsquerda(const QString& text, int width);
QString SeTexto(bool condition, const QString& whenTrue, const QString& whenFalse);

// Last-modification date and time of a file as "dd/MM/yyyy hh:mm:ss"; empty when there is no file.
QString DataArquivo(const QString& path);

bool ValidaCNPJ(const QString& text);
bool ValidaCPF(const QString& text);

// Days of the month given as "MM/YYYY"; 0 for a month number outside 1..12.
// Throws ConversionError when the month or year characters are not a number.
int DiasDoMes(const QString& monthYear);
// "MM/YYYY" of the month before / after the date's month.
QString MesAnterior(const QDate& date);
QString MesSeguinte(const QDate& date);
// Week of the month, weeks starting on Sunday, the first (possibly partial) week being 1.
int SemanaDoMes(const QDate& date);
// "Hoje é Segunda-feira, 5 de Março de 2024".
QString DataPorExtenso(const QDate& date);

// Writes the six-line e-mail request file read by the outside mail sender. Failures are not
// reported: the statement has been produced already and the mail is a courtesy.
void GravaRascunhoEmail(const QString& folder, const QString& name, const QString& sender,
                        const QString& addressee, const QString& blindCopy, const QString& subject,
                        const QString& body, const QString& attachment);

// Whole-text integer conversion that raises ConversionError instead of returning a flag.
int toInteger(const QString& text);

} // namespace UnFuncoes
