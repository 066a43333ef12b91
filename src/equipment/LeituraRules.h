#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "db/Decimal.h"

class DatasetBase;
class Transaction;

// One meter reading as the rules see it: the columns of MOV_EQUIP_LEITURA, null where empty.
struct Leitura {
    QVariant ID_EQUIP_LEITURA, ID_EQUIP, DT_LEITURA, ID_CLIENTE, ID_END_PESSOA, ID_SETOR_PESSOA;
    QVariant NO_ANTER_DIGITAL, NO_CONTA_DIGITAL, QT_DIGITAL;
    QVariant NO_ANTER_ANALOGICO, NO_CONTA_ANALOGICO, QT_ANALOGICO;
    QVariant DT_LEITURA_ANTERIOR, QT_CONSIDERADA, ID_REQUISICAO, ID_SERVICO_CLI, NO_MES_FEC, NO_ANO_FEC;
    QVariant VL_DENTRO_CM, VL_ACIMA_CM, PC_DENTRO_CM, PC_ACIMA_CM, VL_FIXO_MES;
    QVariant TP_ORIGEM; // D typed, I imported, C collected, E estimated
    // A counter swap (board or machine) on the billed counter: the old board's last counter and the
    // new one's first; the produced quantity is (old last - previous) + (current - new first).
    QVariant NO_CONTA_FINAL_ANTERIOR, NO_CONTA_INICIAL_NOVO;
    // The checks against the machine's history: P pending review, A accepted, null nothing odd;
    // the flags' letters, their explanation, the expected production, who accepted and when.
    QVariant ST_REVISAO, TP_ALERTA, TX_REVISAO, QT_ESPERADA, ID_USUARIO_REVISAO, DH_REVISAO;

    // Every column with its member, in the table's order.
    struct Coluna {
        const char* nome;
        QVariant Leitura::*membro;
    };
    static const std::vector<Coluna>& colunas();

    // From and to the current row of a dataset over the table (columns it lacks are left alone).
    static Leitura de(const DatasetBase& ds);
    void para(DatasetBase& ds) const;
};

// The arithmetic of a reading, without the database.
namespace LeituraCalculo {

// Pages produced since the previous counter. An empty current counter produced nothing; a counter
// that went back has rolled over at the next power of ten above the previous one (99850 -> 120
// gives 270).
qint64 QuantidadeProduzida(const QVariant& atual, qint64 anterior);

// The month and year (1-12, yyyy) in which a reading of `data` is billed for a customer closing on
// `diaFechamento` (1-29, or 30 for the month's last day; 0 when unknown, read as the last day): its
// own month when the day is after the closing day or the customer closes on the last day, else the
// month before. The closing of requisitions gives the same (competenciaDaData).
std::pair<int, int> Competencia(const QDate& data, int diaFechamento);

// Whether the reading's day is not the customer's closing day (30: the last day of the month).
bool DiaDiferenteFechamento(const QDate& data, int diaFechamento);

// The considered quantity split over the machine's monthly cycle and priced.
struct Valores {
    qint64 dentro = 0;   // pages within the cycle
    qint64 acima = 0;    // pages above it
    Decimal valorDentro; // 2 decimals, half away from zero
    Decimal valorAcima;
};
Valores DentroAcima(qint64 considerada, qint64 ciclo, const Decimal& custoDentro, const Decimal& custoAcima);

} // namespace LeituraCalculo

// The rules of a meter reading over the database, shared by the readings form and the import: the
// update step (previous reading, produced and considered quantities, values, competence), the save
// checks, and the save itself (the reading row, its requisition and the machine's placement) as one
// unit of work. Messages and questions go through Dialogs; a refusal shows its message and throws
// Abort. Statements are prepared once and reused.
class LeituraRules {
public:
    struct Contexto {
        std::function<QDate()> hoje;                     // unset: the workstation's clock
        std::function<qint64(const QString&)> novaChave; // a new key of the table; unset: AdicionaID
        bool savepoint = true; // the writes share the transaction with others: guard them
        // Asked when a typed counter went down far from where it rolls over. Unset, or for a
        // reading not typed, nobody is asked: the reading is refused with the reason.
        enum class RespostaContadorMenor { Virada, Troca, Cancelar };
        std::function<RespostaContadorMenor(const QString& pergunta, const QString& detalhe)> contadorMenor;
    };

    explicit LeituraRules(Transaction& transaction);
    LeituraRules(Transaction& transaction, Contexto contexto);
    ~LeituraRules();
    LeituraRules(const LeituraRules&) = delete;
    LeituraRules& operator=(const LeituraRules&) = delete;

    // What the register says of a machine.
    struct Equipamento {
        bool existe = false;
        QVariant ID_EQUIP, ID_CLIENTE, ID_END_PESSOA, ID_SETOR_PESSOA, ID_SERVICO_CLI, ID_MOD_CONTRATO;
        qint64 ciclo = 0;
        Decimal custoDentro, custoAcima, fixoMes; // 0 when empty
        int tipo() const { return ID_MOD_CONTRATO.isNull() ? 0 : ID_MOD_CONTRATO.toInt(); }
        bool geraRequisicao() const { return tipo() == 2 || tipo() == 3; }
    };
    Equipamento equipamento(const QVariant& idEquip);
    // The machine with that code; `existe` false when none.
    Equipamento equipamentoPorCodigo(const QString& cdEquip);

    // What a machine is expected to read on a date: from its latest reading before the date, the
    // pages its daily rate gives since (rounded down) on the billed counter.
    struct Esperada {
        bool temAnterior = false, temTaxa = false;
        bool analogico = false;       // the billed counter is the analogue one
        QVariant digital, analogico_; // the previous reading's counters
        QDate dataAnterior;
        qint64 paginas = 0; // expected since the previous reading
    };
    Esperada LeituraEsperada(const Equipamento& e, const QDate& data);

    // The update step: previous reading, produced quantities, considered quantity (asking when a
    // typed one differs from the produced one), values and competence. Returns false when the user
    // kept a considered quantity that differs from the produced one.
    bool AtualizaQuantidades(Leitura& l);

    // What a save will write besides the reading row; filled by ValidaGravacao.
    struct Gravacao {
        bool nova = false;
        QVariant requisicaoAntiga; // replaced by the save
        bool moveCliente = false, moveSede = false, moveSetor = false;
    };
    // The save's checks and computations, in the order the user meets them: warnings, refusals,
    // the update step, the service copied, the new requisition's key, the questions about moving the
    // machine. `nova`: the reading is not yet stored. `lido`: the reading's machine, when the caller
    // has just read it (the import); otherwise read here.
    Gravacao ValidaGravacao(Leitura& l, bool nova, const Equipamento* lido = nullptr);
    // Writes the reading, deletes the requisition it replaces, writes its new one and moves the
    // machine as answered, all or nothing. Nothing is committed here.
    void Grava(const Leitura& l, const Gravacao& g);

    // Refuses (message, Abort) a change or deletion of a reading whose requisition is closed.
    void VerificaFechada(const Leitura& l);
    // The delete rules and the deletion of the reading with its requisition, all or nothing.
    void Exclui(const Leitura& l);

    static QString mensagemFechada();
    static QString perguntaContadorMenor();

private:
    bool atualiza(Leitura& l, const Equipamento& e, int diaFechamento);
    // A counter lower than the previous one: a roll-over near its capacity passes; otherwise the
    // typist is asked, anyone else refused. Also checks a swap's two counters.
    void contadorMenor(Leitura& l, const Equipamento& e);

    struct Impl;
    std::unique_ptr<Impl> d;
};
