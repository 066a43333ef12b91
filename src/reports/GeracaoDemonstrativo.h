#pragma once

#include <QDateTime>
#include <QStringList>

#include <functional>

#include "reports/DemonstrativoLeitura.h"
#include "reports/engine/PageModel.h"

#include <memory>

class Connection;
class Dialogs;
class Transaction;
class Progress;

// One run of the meter statement as the dialog and velmora-admin ask for it: checks, figures,
// the ERP invoices (once per competence, before anything is shown or written), then the preview
// pages, a PDF file, or the PDF with its e-mail request file in the outbox.
enum class SaidaDemonstrativo { Visualizar, Pdf, Email };

struct PedidoDemonstrativo {
    ParametrosDemonstrativo parametros;
    bool gerarNotas = false; // "Gerar automaticamente os documentos NFS-e"
    SaidaDemonstrativo saida = SaidaDemonstrativo::Visualizar;
    QString arquivoPdf;  // Pdf: the file to write
    QString pastaSaida;  // Email: the folder under which PDF and Email live (ProgramFolders::outputFolder)
    QString nomeSistema; // printed in the page footer
    std::function<QDateTime()> relogio; // the footer's print time; empty: now
    // Called once the invoices are written and before anything else (test hook: a run stopped there).
    std::function<void()> aposNotas;
};

struct ResultadoDemonstrativo {
    bool ok = false;
    QString mensagem; // why it was refused, as shown to the user
    QString pdf, cfe; // files written
    int notas = 0;    // invoices created
    // Competences whose invoice existed already and was reused.
    QStringList notasExistentes;
    std::shared_ptr<report::PageModel> paginas;
    bool semLeituras = false; // refused with "Nenhum registro encontrado !"
    // For the office, never on the customer's PDF: competences whose readings' sub-total differs
    // from the billed total (which the statement and the invoice use).
    QStringList divergencias;
};

// Shows each refusal through `dialogs` (warning) and returns it. Database errors and a failed
// invoice propagate; invoices are written in one transaction of their own, all or none, committed
// only when the statement was shown or written whole; an invoice a competence already has is reused
// (and said so). Another workstation making the same invoices at that moment: OutroUsuario.
ResultadoDemonstrativo produzDemonstrativo(Connection& connection, Dialogs& dialogs,
                                           const PedidoDemonstrativo& pedido);

// produzDemonstrativo for a run of many customers (a month's statements): the statements of the
// checks, the figures and the e-mail addresses are prepared once and reused for every customer. Each
// customer is still a run of its own, exactly as produzDemonstrativo makes it.
class GeradorDemonstrativos {
public:
    explicit GeradorDemonstrativos(Connection& connection);
    ~GeradorDemonstrativos();
    GeradorDemonstrativos(const GeradorDemonstrativos&) = delete;
    GeradorDemonstrativos& operator=(const GeradorDemonstrativos&) = delete;

    ResultadoDemonstrativo produz(Dialogs& dialogs, const PedidoDemonstrativo& pedido);

private:
    ResultadoDemonstrativo gravaSaida(const PedidoDemonstrativo& pedido, const Demonstrativo& d,
                                      ResultadoDemonstrativo r, Dialogs& dialogs);
    struct Consultas;
    std::unique_ptr<Consultas> m_consultas;
};

// "A nota fiscal da competência 2019/3 já havia sido gerada e não foi gerada novamente."
QString avisoNotasExistentes(const QStringList& competencias);
// The text with every control character and line or paragraph separator turned into a blank, trimmed:
// what a one-line field of a request file may hold.
QString emUmaLinha(const QString& texto);
// The customers of a month's statements for one of our firms and a service code: every customer with
// readings of the firm and service, or billed for the service and with a machine of the firm, between
// the widest bounds of the statement months ("MM/YYYY"); each one's own period is applied by the
// statement itself. In order of code.
struct ClienteDemonstrativo {
    int id = 0;
    QString codigo;
    int idServicoCli = 0;
};
QList<ClienteDemonstrativo> clientesDoDemonstrativo(Transaction& tr, int idEmpresa, const QString& cdServico,
                                                    const QString& mesInicial, const QString& mesFinal);

// A month's statements, one customer after the other, each exactly as produzDemonstrativo makes it
// alone. Messages are gathered here, not shown. With `todos`, customers found but without readings or
// billing in their own period are left out silently.
struct LoteDemonstrativos {
    struct Item {
        QString codigo;
        ResultadoDemonstrativo resultado;
    };
    QList<Item> gravados;        // statements written, in run order
    QStringList recusas;         // "C0001: why"
    QStringList divergencias;    // "C0001: Competência ..."
    int notas = 0;               // invoices created
    QStringList notasExistentes; // "C0001: 2019/3": invoices found from an earlier run and reused

    // "3 demonstrativo(s) gravado(s), 1 recusado(s), 3 nota(s) fiscal(is) gerada(s)."
    QString resumo() const;
};
LoteDemonstrativos produzDemonstrativos(Connection& connection, PedidoDemonstrativo pedido,
                                        const QList<ClienteDemonstrativo>& clientes, const QString& cdServico,
                                        bool todos, Progress* progresso = nullptr,
                                        const std::function<void(int, int, const QString&)>& aCada = {});

// A customer name made fit for a file name (and one line): \ / : * ? " < > | become "-".
QString nomeDeArquivo(const QString& texto);
// "Demonstrativo de Leitura dos Contadores - C7 - Gráfica Alfa S/A - 21-02-2019 a 20-04-2019".
QString assuntoDemonstrativo(const QString& codigo, const QString& nome, const PeriodoDemonstrativo& periodo);
// Writes the six-line request file for the outside mail sender in the system's code page, whole or
// not at all; false with `erro` set when it could not be written.
bool gravaPedidoEmail(const QString& arquivo, const QString& de, const QString& para, const QString& cco,
                      const QString& assunto, const QString& corpo, const QString& anexo, QString* erro);
