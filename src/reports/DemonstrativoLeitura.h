#pragma once

#include "db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Transaction;

// The figures of a customer's meter statement for one service and one of our firms over a range
// of statement months, computed from the readings as they were saved. The layouts only print
// them; nothing here depends on how they are drawn.

// The period of the statement months `mesInicial`..`mesFinal` ("MM/YYYY") for closing day
// `diaFecha`: from the day after the closing day of the month before the first to the closing day
// of the last; with the month's end as closing day, the calendar months. Invalid dates when a month
// text is not a month.
struct PeriodoDemonstrativo {
    QDate inicial;
    QDate final;
};
QDate diaInicialDemonstrativo(const QString& mesAno, int diaFecha);
QDate diaFinalDemonstrativo(const QString& mesAno, int diaFecha);

struct LinhaValorFixo {
    QString setor, equipamento, serie, modelo;
    Decimal valor;
};

struct LinhaLeitura {
    QString setor, equipamento, serie, modelo;
    QDate data;
    std::optional<qint64> anterior, atual; // only for digital (2) and analogue (3) counters
    qint64 considerada = 0;
    bool estimada = false; // the counter was estimated, not read
};

// The annual contract's figures of one competence.
struct ContratoAnual {
    QDate inicioContrato, fimContrato;
    QDate inicioCobranca, fimCobranca;
    qint64 diasContrato = 0;       // D
    qint64 diasCobranca = 0;       // days of the billing period
    qint64 diasAcumulados = 0;     // K
    qint64 acumulada = 0;          // A: considered copies since the contract start, this month included
    Decimal previsaoMensal;        // P, four decimals; zero when undefined
    std::optional<Decimal> desvio; // (M / P - 1) × 100, four decimals; none when P is zero
    std::optional<Decimal> percentualPeriodo;    // K / D × 100
    std::optional<Decimal> percentualContratado; // A / F × 100
};

// One billing row of the competence, as the billing wrote it.
struct LinhaFaturamento {
    QString tipoCobranca, sede, setor;
    Decimal quantidade, precoUnitario;
    Decimal valor; // quantity × unit price, in cents
};

struct CompetenciaDemonstrativo {
    int ano = 0, mes = 0;
    QString texto; // "2019/3"
    QString nossaEmpresa;

    QList<LinhaValorFixo> fixos;
    Decimal totalFixo;
    QList<LinhaLeitura> leituras;
    qint64 considerada = 0; // Q (M of the annual contract)

    qint64 franquia = 0; // F: monthly franchise, or the annual contract's total
    Decimal precoNormal, precoExcedente;
    qint64 normal = 0, excedente = 0, complementar = 0;
    Decimal valorNormal, valorExcedente, valorComplementar; // exact
    Decimal subTotal;                                       // their sum, rounded to cents
    Decimal locacaoSoftware;
    // Once the customer's competence is billed, the billing rows are the authority: the grand total
    // takes their total in place of the readings' sub-total.
    bool faturada = false;
    QList<LinhaFaturamento> faturamento; // the rows of the statement's service
    Decimal totalFaturado;               // their sum, in cents
    Decimal totalGeral; // software rental + fixed fees + (billed total or sub-total), in cents

    // Billed, and stated with the firm that has most of the customer's machines of the service:
    // that firm's name; here the readings are listed and no billed value is charged.
    QString faturadaPor;
    // Whether the readings' sub-total disagrees with what was billed.
    bool divergente() const;
    // "11/2026".
    QString textoCompetencia() const;

    std::optional<ContratoAnual> anual;
};

struct ParametrosDemonstrativo {
    int idEmpresa = 0;
    int idCliente = 0;
    int idServicoCli = 0;
    QString mesInicial; // "MM/YYYY"
    QString mesFinal;
};

struct Demonstrativo {
    // Customer.
    QString cdCliente, nmCliente, vencimento;
    QString tpContrato; // "M" monthly, "A" annual
    int diaFecha = 0;
    // Service, firm and parameter row.
    QString nmServico;
    QString nmEmpresaParametro;
    QString cdServico;
    QString cdEmpresa;           // code of the firm of the statement
    bool variasEmpresas = false; // the customer has machines of more than one of our firms
    QByteArray logo;
    PeriodoDemonstrativo periodo;
    QList<CompetenciaDemonstrativo> competencias;

    bool anual() const { return tpContrato == QLatin1String("A"); }
    // "21/02/2019 até 20/03/2019".
    QString textoPeriodo() const;
};

// The value of the ERP invoice of a statement's competence: its grand total.
Decimal valorNotaFiscal(const CompetenciaDemonstrativo& c);

// What the office is told (never the customer) when a competence's readings and billing disagree:
// "Competência 11/2026: subtotal das leituras 443,70, total faturado 3.817,40. ..."; empty when none.
QStringList divergenciasFaturamento(const Demonstrativo& d);

// Splits the considered quantity Q of a month by the franchise F.
struct DivisaoFranquia {
    qint64 normal = 0, excedente = 0, complementar = 0;
};
DivisaoFranquia divideFranquiaMensal(qint64 considerada, qint64 franquia);
// The annual contract: normal and excess copies of a month with M copies, A accumulated.
DivisaoFranquia divideFranquiaAnual(qint64 doMes, qint64 acumulada, qint64 contratada);

// Reads the statement in `tr`: one competence per (year, month) of the readings of the period,
// readings taken by the customer they were saved for. The customer's contract type chooses the
// monthly or the annual figures. Throws VelmoraError when the customer or the service is unknown.
Demonstrativo carregaDemonstrativo(Transaction& tr, const ParametrosDemonstrativo& parametros);

// carregaDemonstrativo for a run of many customers: its statements are prepared once, at their first
// use, and reused for every customer after. `tr` may be committed and started again between
// customers; it must outlive the reader.
class LeitorDemonstrativo {
public:
    explicit LeitorDemonstrativo(Transaction& tr);
    ~LeitorDemonstrativo();
    LeitorDemonstrativo(const LeitorDemonstrativo&) = delete;
    LeitorDemonstrativo& operator=(const LeitorDemonstrativo&) = delete;

    Demonstrativo carrega(const ParametrosDemonstrativo& parametros);

private:
    struct Consultas;
    std::unique_ptr<Consultas> m_consultas;
};
