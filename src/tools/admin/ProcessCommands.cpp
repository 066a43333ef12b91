#include "ProcessCommands.h"

#include "billing/CancelamentoFaturamento.h"
#include "billing/FaturamentoServicos.h"
#include "billing/FechamentoRequisicoes.h"
#include "data/DatabaseSetup.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/Dialogs.h"
#include "framework/Progress.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <functional>
#include <optional>

namespace ProcessCommands {

const char* const kCloseUsage =
    "Usage: velmora-admin close DB --until DD/MM/YYYY [--customer CODE]\n"
    "\n"
    "Closes the open requisitions dated up to the day into daily summaries (all customers, or the\n"
    "one whose code is CODE).\n";
const char* const kCancelCloseUsage =
    "Usage: velmora-admin cancel-close DB --from DD/MM/YYYY --to DD/MM/YYYY [--customer CODE]\n"
    "\n"
    "Deletes the unbilled summaries dated in the range and reopens their requisitions.\n";
const char* const kBillUsage =
    "Usage: velmora-admin bill DB --date DD/MM/YYYY [--customer CODE]\n"
    "\n"
    "Bills the closed summaries up to the competence the billing date gives each customer.\n";
const char* const kCancelBillingUsage =
    "Usage: velmora-admin cancel-billing DB --month MM/YYYY [--customer CODE]\n"
    "\n"
    "Deletes the billing rows of the competence and unbills the summaries they consumed.\n";

namespace {

enum ExitCode { Ok = 0, Failure = 1, Usage = 2 };

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Nobody is there to answer: the messages are the output.
class SaidaConsole : public Dialogs {
public:
    Answer show(const QString&, const QString& text, Icon, Buttons buttons, Answer defaultButton) override {
        out() << text << '\n';
        out().flush();
        return effectiveDefault(buttons, defaultButton);
    }
};

// One line on standard error at every tenth of the way.
class ProgressoConsole : public Progress {
public:
    void setRange(int, int maximum) override {
        m_maximum = maximum;
        m_decimo = -1;
    }
    void setValue(int value) override {
        m_value = value;
        if (m_maximum <= 0 || value <= 0)
            return;
        const int decimo = int(qint64(value) * 10 / m_maximum);
        if (decimo != m_decimo) {
            m_decimo = decimo;
            err() << "  " << decimo * 10 << "%\n";
            err().flush();
        }
    }
    int value() const override { return m_value; }
    int maximum() const override { return m_maximum; }

private:
    int m_value = 0, m_maximum = 0, m_decimo = -1;
};

struct Command {
    const char* name;
    const char* usage;
    QStringList required;
};

const Command kCommands[] = {
    {"close", kCloseUsage, {"until"}},
    {"cancel-close", kCancelCloseUsage, {"from", "to"}},
    {"bill", kBillUsage, {"date"}},
    {"cancel-billing", kCancelBillingUsage, {"month"}},
};

const Command* find(const QString& name) {
    for (const Command& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

int usageError(const Command& command, const QString& message) {
    err() << message << '\n' << command.usage;
    err().flush();
    return Usage;
}

std::optional<QDate> date(const QString& text) {
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The customer's key from its code; nullopt when there is none with that code.
std::optional<int> customer(Connection& connection, const QString& code) {
    Transaction tr(connection, {"read", "read_committed", "rec_version", "nowait"});
    Statement st(tr, QStringLiteral("select id_pessoa from cad_pessoa where cd_pessoa = :cd"));
    st.setParam(QStringLiteral("cd"), code.trimmed());
    st.execute();
    std::optional<int> id;
    if (st.fetch())
        id = int(st.asInt64(0));
    st.close();
    tr.commit();
    return id;
}

} // namespace

bool isProcessCommand(const QString& command) {
    return find(command) != nullptr;
}

int run(const QString& name, const QStringList& arguments) {
    const Command* command = find(name);
    if (!command)
        return Usage;

    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    parser.addOption(help);
    parser.addOption({QStringLiteral("customer"), QStringLiteral("Customer code."), QStringLiteral("CODE")});
    for (const QString& option : command->required)
        parser.addOption({option, option, QStringLiteral("VALUE")});
    if (!parser.parse(QStringList{QStringLiteral("velmora-admin")} + arguments))
        return usageError(*command, parser.errorText());
    if (parser.isSet(help)) {
        out() << command->usage;
        return Ok;
    }
    if (parser.positionalArguments().size() != 1)
        return usageError(*command, QStringLiteral("Expected one database file."));
    for (const QString& option : command->required)
        if (!parser.isSet(option))
            return usageError(*command, QStringLiteral("--%1 is required.").arg(option));

    // Dates and the month are checked before the database is opened.
    std::function<ResultadoProcesso(Connection&, int, SaidaProcesso)> process;
    if (name == QLatin1String("close")) {
        const auto until = date(parser.value(QStringLiteral("until")));
        if (!until)
            return usageError(*command,
                              QStringLiteral("Bad date: %1").arg(parser.value(QStringLiteral("until"))));
        process = [until](Connection& c, int id, SaidaProcesso s) {
            return FechamentoRequisicoes(c, {*until, id}, s);
        };
    } else if (name == QLatin1String("cancel-close")) {
        const auto from = date(parser.value(QStringLiteral("from")));
        const auto to = date(parser.value(QStringLiteral("to")));
        if (!from || !to)
            return usageError(*command,
                              QStringLiteral("Bad date: %1")
                                  .arg(parser.value(from ? QStringLiteral("to") : QStringLiteral("from"))));
        process = [from, to](Connection& c, int id, SaidaProcesso s) {
            return CancelamentoFechamento(c, {*from, *to, id}, s);
        };
    } else if (name == QLatin1String("bill")) {
        const auto day = date(parser.value(QStringLiteral("date")));
        if (!day)
            return usageError(*command,
                              QStringLiteral("Bad date: %1").arg(parser.value(QStringLiteral("date"))));
        process = [day](Connection& c, int id, SaidaProcesso s) {
            return FaturamentoServicos(c, {*day, id}, s);
        };
    } else {
        const Competencia month = Competencia::deTexto(parser.value(QStringLiteral("month")));
        if (!month.valida())
            return usageError(*command,
                              QStringLiteral("Bad month: %1").arg(parser.value(QStringLiteral("month"))));
        process = [month](Connection& c, int id, SaidaProcesso s) {
            return CancelamentoFaturamento(c, {month, id}, s);
        };
    }

    try {
        Connection connection(localDatabaseParams(parser.positionalArguments().constFirst()));
        connection.open();
        int id = 0;
        if (parser.isSet(QStringLiteral("customer"))) {
            const QString code = parser.value(QStringLiteral("customer"));
            const auto found = customer(connection, code);
            if (!found)
                return usageError(*command, QStringLiteral("Cliente não encontrado: %1").arg(code));
            id = *found;
        }
        SaidaConsole dialogs;
        ProgressoConsole progress;
        const ResultadoProcesso r = process(connection, id, {dialogs, &progress});
        if (!r.detalhe.isEmpty())
            err() << r.detalhe << '\n';
        if (r.executado())
            return Ok;
        return r.situacao == ResultadoProcesso::Recusado ? Usage : Failure;
    } catch (const VelmoraError& e) {
        err() << e.message() << '\n';
    } catch (const DatabaseError& e) {
        err() << e.message() << '\n';
    }
    return Failure;
}

} // namespace ProcessCommands
