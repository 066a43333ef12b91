/*
 * Runs the month's processes without anyone at the console. Each command checks its dates or month
 * first. It then hands a lambda to roda, which opens the database, turns --customer into a key and
 * calls the lambda with console implementations of Dialogs and Progress. SaidaConsole prints every
 * message to standard output and answers with the dialog's default. ProgressoConsole prints
 * percentages to standard error. roda maps the result's situacao to an exit code. estimateReadings
 * skips roda: it opens the connection itself and prints the estimate's lines.
 */
#include "ProcessCommands.h"

#include "AdminCommand.h"

#include "billing/CancelamentoFaturamento.h"
#include "billing/FaturamentoServicos.h"
#include "billing/FechamentoRequisicoes.h"
#include "data/DatabaseSetup.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "equipment/RevisaoLeituras.h"
#include "framework/LimitesEntrada.h"
#include "framework/Progress.h"

#include <QTextStream>

#include <functional>
#include <optional>

namespace {

// Nobody is there to answer: the process's messages are the command's output.
class SaidaConsole : public Dialogs {
public:
    explicit SaidaConsole(QTextStream& out) : m_out(out) {}
    // The title and icon are ignored. Answering effectiveDefault(buttons, defaultButton) means a
    // process that asks a question continues exactly as if its default button were pressed.
    Answer show(const QString&, const QString& text, Icon, Buttons buttons, Answer defaultButton) override {
        m_out << text << '\n';
        m_out.flush();
        return effectiveDefault(buttons, defaultButton);
    }

private:
    QTextStream& m_out;
};

// One line on standard error at every tenth of the way.
class ProgressoConsole : public Progress {
public:
    explicit ProgressoConsole(QTextStream& err) : m_err(err) {}
    // The minimum is ignored. Resetting m_decimo to -1 makes the first positive value after a new
    // range print a line.
    void setRange(int, int maximum) override {
        m_maximum = maximum;
        m_decimo = -1;
    }
    void setValue(int value) override {
        m_value = value;
        // Nothing is printed for zero or negative values, or when the maximum is not positive;
        // this also keeps the division below from dividing by zero.
        if (m_maximum <= 0 || value <= 0)
            return;
        // The product is taken in 64 bits so value*10 cannot overflow. With a maximum of 1000, the
        // values 250 to 299 all give 2 and print "20%" once; a value of 1000 gives 10 and prints
        // "100%".
        const int decimo = int(qint64(value) * 10 / m_maximum);
        if (decimo != m_decimo) {
            m_decimo = decimo;
            m_err << "  " << decimo * 10 << "%\n";
            m_err.flush();
        }
    }
    int value() const override { return m_value; }
    int maximum() const override { return m_maximum; }

private:
    QTextStream& m_err;
    int m_value = 0, m_maximum = 0, m_decimo = -1;
};

// Builds the accepted range as "dd/MM/yyyy to dd/MM/yyyy" from LimitesEntrada's bounds, for error
// messages.
QString range() {
    return QStringLiteral("%1 to %2")
        .arg(LimitesEntrada::dataMinima().toString(QStringLiteral("dd/MM/yyyy")),
             LimitesEntrada::dataMaxima().toString(QStringLiteral("dd/MM/yyyy")));
}

// A date of the business's era: 01/01/1900 would write a century of rows.
QDate date(const AdminArgs& args, const QString& option) {
    const QString text = args.value(option);
    // The trimmed text must parse as dd/MM/yyyy. An unparsable date and a valid date outside the
    // plausible range are both usage errors; the second names the accepted range.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw UsageError(QStringLiteral("Bad date: %1").arg(text));
    if (!LimitesEntrada::dataPlausivel(d))
        throw UsageError(QStringLiteral("Date out of range (%1): %2").arg(range(), text));
    return d;
}

// The customer's key from its code (0: every customer).
int customer(Connection& connection, const AdminArgs& args) {
    if (!args.isSet(QStringLiteral("customer")))
        return 0;
    const QString code = args.value(QStringLiteral("customer"));
    Transaction tr(connection, {"read", "read_committed", "rec_version", "nowait"});
    const int width =
        LimitesEntrada::coluna(tr, QStringLiteral("CAD_PESSOA"), QStringLiteral("CD_PESSOA")).caracteres;
    // A code longer than the column's width cannot match a row, so it is refused as a usage error
    // without a query. For example, width 6 and "1234567" are refused. A width of 0 skips the
    // check.
    if (width > 0 && code.trimmed().size() > width)
        throw UsageError(
            QStringLiteral("--customer: a code has at most %1 characters: %2").arg(width).arg(code));
    Statement st(tr, QStringLiteral("select id_pessoa from cad_pessoa where cd_pessoa = :cd"));
    st.setParam(QStringLiteral("cd"), code.trimmed());
    st.execute();
    std::optional<int> id;
    // Only the first matching row is used.
    if (st.fetch())
        id = int(st.asInt64(0));
    st.close();
    tr.commit();
    // An unknown code is a UsageError, which the command reports with exit code 2.
    if (!id)
        throw UsageError(QString::fromUtf8("Cliente não encontrado: %1").arg(code));
    return *id;
}

using Processo = std::function<ResultadoProcesso(Connection&, int, SaidaProcesso)>;

// Dates and the month are checked before the database is opened (by the caller, building `process`).
int roda(const AdminArgs& args, const Processo& process) {
    Connection connection(localDatabaseParams(args.argument(0)));
    connection.open();
    const int id = customer(connection, args);
    SaidaConsole dialogs(args.out());
    ProgressoConsole progress(args.err());
    // The dialogs and progress objects live on roda's stack and last for the whole process call.
    const ResultadoProcesso r = process(connection, id, {dialogs, &progress});
    if (!r.detalhe.isEmpty())
        args.err() << r.detalhe << '\n';
    if (r.executado())
        return ExitOk;
    // A process that did not run returns ExitUsage when it was refused (Recusado) and ExitFailure
    // in every other case.
    return r.situacao == ResultadoProcesso::Recusado ? ExitUsage : ExitFailure;
}

} // namespace

namespace ProcessCommands {

int close(const AdminArgs& args) {
    const QDate until = date(args, QStringLiteral("until"));
    // Readings held for review are a warning here unless told to stop.
    const auto pendentes = args.isSet(QStringLiteral("stop-on-pending"))
                               ? ParametrosFechamento::Pendentes::Interrompe
                               : ParametrosFechamento::Pendentes::Avisa;
    // until and pendentes are captured by value; the lambda runs only after roda has opened the
    // connection and resolved the customer.
    return roda(args, [until, pendentes](Connection& c, int id, SaidaProcesso s) {
        return FechamentoRequisicoes(c, {until, id, pendentes}, s);
    });
}

int estimateReadings(const AdminArgs& args) {
    const QDate day = date(args, QStringLiteral("date"));
    Connection connection(localDatabaseParams(args.argument(0)));
    connection.open();
    const int id = customer(connection, args);
    // The third field of the parameters is left empty.
    const RevisaoLeituras::ResultadoEstimativa r = RevisaoLeituras::Estima(connection, {day, id, {}});
    for (const QString& linha : r.linhas)
        args.out() << linha << '\n';
    // On failure the standard failure message goes to standard output and the detail to standard
    // error, and no counts are printed.
    if (!r.falha.isEmpty()) {
        args.out() << ProcessoMensal::mensagemFalha() << '\n';
        args.err() << r.falha << '\n';
        return ExitFailure;
    }
    args.out() << QString::fromUtf8("%1 estimadas, %2 não estimadas").arg(r.estimadas).arg(r.recusadas)
               << '\n';
    return ExitOk;
}

int cancelClose(const AdminArgs& args) {
    // Both dates are checked separately before roda opens the database.
    const QDate from = date(args, QStringLiteral("from"));
    const QDate to = date(args, QStringLiteral("to"));
    return roda(args, [from, to](Connection& c, int id, SaidaProcesso s) {
        return CancelamentoFechamento(c, {from, to, id}, s);
    });
}

int bill(const AdminArgs& args) {
    const QDate day = date(args, QStringLiteral("date"));
    return roda(args, [day](Connection& c, int id, SaidaProcesso s) {
        return FaturamentoServicos(c, {day, id}, s);
    });
}

int cancelBilling(const AdminArgs& args) {
    // The month must parse through Competencia::deTexto, and its first day must pass
    // dataPlausivel; otherwise it is a usage error.
    const Competencia month = Competencia::deTexto(args.value(QStringLiteral("month")));
    if (!month.valida() || !LimitesEntrada::dataPlausivel(QDate(month.ano, month.mes, 1)))
        throw UsageError(QStringLiteral("Bad month: %1").arg(args.value(QStringLiteral("month"))));
    return roda(args, [month](Connection& c, int id, SaidaProcesso s) {
        return CancelamentoFaturamento(c, {month, id}, s);
    });
}

} // namespace ProcessCommands
