#pragma once

#include "collection/LeitorSnmp.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;
class ConfiguracaoColeta;
class QTextStream;
class Transaction;

// The meter collection: each machine with a network address is asked for its counter and serial
// number (many at once), and what it answered becomes a reading through the same rules as a typed
// one (origin "C"), with the requisition of counter types 2 and 3. Every attempt is recorded in
// MOV_COLETA, stored or not. A collector never decides a roll-over or a board swap: a counter
// lower than the machine's latest reading is recorded for review and not stored. A machine's first
// reading is its baseline (considered quantity 0). A machine already read on the date is not asked.
namespace ColetaContadores {

// An attempt's result, as MOV_COLETA.TP_RESULTADO keeps it.
enum class Resultado : char {
    Lida = 'L',
    SemResposta = 'S',
    SerieDifere = 'N',
    ContadorMenor = 'M',
    UnidadeRecusada = 'U',
    OidAusente = 'O',
    Erro = 'E',
};

// The caption of a result for lists and filters.
QString descricao(char resultado);

// What the machine register says that the checks need.
struct Maquina {
    qint64 id = 0;
    QString codigo, endereco, perfil, serie;
};

// A printer's answer checked against its register: the result before any reading rule runs (L
// here means "worth storing"), the message for the other results, the counter and serial read.
struct Avaliacao {
    Resultado resultado = Resultado::Erro;
    QString mensagem;
    QVariant contador; // null when none was read
    QString serie;
};
Avaliacao avalia(const LeitorSnmp::Resposta& resposta, const QString& serieCadastrada,
                 const PerfilColeta& perfil);

struct Opcoes {
    QDate data;             // the reading date; invalid: today
    bool simulacao = false; // read and report; store neither readings nor attempts
    int paralelos = 32;
    int timeoutSegundos = 3;
    int tentativas = 1;
    QStringList maquinas;             // machine codes; empty: every machine with an address
    std::function<QDate()> hoje;      // unset: the workstation's clock
    std::function<QDateTime()> agora; // unset: the workstation's clock
};

struct Totais {
    int coletadas = 0; // stored now
    int problemas = 0; // asked and not stored
    int semEndereco = 0;
    int jaLidas = 0;           // already read on the date: nothing asked, nothing stored
    QStringList desconhecidas; // codes given that no machine has (nothing was collected)
};

// Runs a pass, printing one line per machine on `out` ("CODE: lido N (anterior P, +D)" or
// "CODE: reason") as its work is committed, then "N coletadas, M com problema, K sem endereço".
Totais coleta(Connection& connection, ConfiguracaoColeta& configuracao, const Opcoes& opcoes,
              QTextStream& out);

// Asks one printer now and stores nothing: the counter and serial it gave and, when something is
// wrong (no answer, another serial, a refused unit), why.
struct Teste {
    bool respondeu = false;
    Avaliacao avaliacao;
    QVariant unidade;
};
Teste testa(Transaction& transaction, ConfiguracaoColeta& configuracao, const QString& endereco,
            const QString& perfil, const QString& serieCadastrada, int timeoutSegundos = 3);

} // namespace ColetaContadores
