#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class Dialogs;
class Transaction;
class Progress;
class Statement;

// How a month's process ended. Each process is one unit of work in a transaction of its own: it
// commits once at the end, and on any failure rolls back so that nothing of the run remains.
struct ResultadoProcesso {
    enum Situacao {
        Concluido,  // ran and committed
        NadaAFazer, // ran, found nothing to do, wrote nothing
        Recusado,   // the parameters were refused before anything ran
        Falhou,     // failed and was rolled back
    };
    Situacao situacao = Concluido;
    // The message shown to the user, as the dialog shows it.
    QString mensagem;
    // What went wrong, for a failed run: the database's or the program's own text.
    QString detalhe;
    // Rows the run wrote, updated or deleted (summary, billing and requisition rows).
    qint64 linhas = 0;

    bool executado() const { return situacao == Concluido || situacao == NadaAFazer; }
};

// Where a process reports to: the messages go to `dialogs` (warning icon, as the dialogs show them),
// the progress, when there is one, to `progresso`.
struct SaidaProcesso {
    Dialogs& dialogs;
    Progress* progresso = nullptr;
};

namespace ProcessoMensal {

// Shows the result's message (warning icon) and hands the result back.
ResultadoProcesso conclui(SaidaProcesso& saida, ResultadoProcesso::Situacao situacao, const QString& mensagem,
                          const QString& detalhe = {}, qint64 linhas = 0);

void preparaProgresso(SaidaProcesso& saida, qint64 maximo);
void avancaProgresso(SaidaProcesso& saida, int passos = 1);
void zeraProgresso(SaidaProcesso& saida);

const QString& mensagemFalha(); // "Houve um problema durante o processamento."

// A key column of the current row, 0 when empty; and a key to write, null for 0.
qint64 id(const Statement& st, int coluna);
QVariant idOuNulo(qint64 id);

// Runs a process's body in `tr`; any error rolls the whole run back and ends it with `falha`
// (the error's own text kept as the detail), or with "Outro usuário está executando este processo"
// when another workstation's run met the same rows (a lock or update conflict, a key it took first).
ResultadoProcesso protegido(Transaction& tr, SaidaProcesso& saida, const QString& falha,
                            const std::function<ResultadoProcesso()>& corpo);

} // namespace ProcessoMensal
