#pragma once

#include <QDate>
#include <QString>
#include <functional>

class Connection;
class QTextStream;

// Meter readings from a collection tool's file, each line saved as a new reading through the
// readings form's rules with the machine's customer, site and sector: the considered quantity is
// the file's when given, else the produced one; the machine is never moved; warnings are printed.
// Each accepted line is committed with its requisition; a refused line writes nothing.
//
// The file: UTF-8 text, a header line, ";" between columns ("," accepted), columns found by name:
// equipamento (the machine's code), data (dd/mm/yyyy), digital and analogico (either may be empty),
// and optionally considerada and a counter swap's contador_final_anterior and contador_inicial_novo.
// A lower counter that is not a roll-over is refused with its reason; a reading held for review is
// reported "ok, a revisar: ...".
namespace ImportaLeituras {

struct Opcoes {
    bool simulacao = false;        // check and report, write nothing
    std::function<QDate()> hoje;   // unset: the workstation's clock
    int intervaloProgresso = 1000; // lines between progress lines on `err`
    int intervaloCommit = 1000;    // milliseconds between commits of the accepted lines
};

struct Resultado {
    bool arquivoLegivel = false; // false: nothing was imported (the file or a column is missing)
    int importadas = 0;
    int recusadas = 0;
};

// Prints "linha N: ok" or "linha N: <refusal>" per line (N counts the file's lines, the header is
// line 1) and "N importadas, M recusadas" on `out`; problems with the file itself and progress go
// to `err`.
Resultado importa(Connection& connection, const QString& arquivo, const Opcoes& opcoes, QTextStream& out,
                  QTextStream& err);

} // namespace ImportaLeituras
