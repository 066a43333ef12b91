// velmora-admin statement: the meter statements of a period, one customer or a month's worth, as the
// statement dialog produces them.

#include "AdminCommand.h"

#include "data/DatabaseSetup.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "framework/LimitesEntrada.h"
#include "framework/ProgramFolders.h"
#include "framework/VelmoraError.h"
#include "reports/GeracaoDemonstrativo.h"

#include <QDir>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

using Cliente = ClienteDemonstrativo;

// Prefixes "01/" to the MM/yyyy text and parses it as a date, so "03/2024" becomes 01/03/2024. The
// date is checked only by dataPlausivel, then returned normalised as "03/2024".
QString mes(const AdminArgs& args, const QString& option) {
    const QString text = args.value(option).trimmed();
    const QDate d = QDate::fromString(QStringLiteral("01/") + text, QStringLiteral("dd/MM/yyyy"));
    if (!LimitesEntrada::dataPlausivel(d))
        throw UsageError(QStringLiteral("Bad month: %1").arg(text));
    return d.toString(QStringLiteral("MM/yyyy"));
}

// Returns the key for the code, or 0 when no row matches. onde is appended to the query as an
// extra condition: "and ct_empresa = 'S'" limits the match to firms, and "" matches any person.
int pessoa(Transaction& tr, const QString& codigo, const char* onde) {
    Statement st(
        tr,
        QStringLiteral("select id_pessoa from cad_pessoa where cd_pessoa = :cd %1").arg(QLatin1String(onde)));
    st.setParam(QStringLiteral("cd"), codigo.trimmed());
    st.execute();
    return st.fetch() ? static_cast<int>(st.asInt64(0)) : 0;
}

// The customer's price-table line of the service code; 0 when it has none. A code names one line;
// should an older database hold more, the first is taken. The lowest key is picked here rather than by
// an "order by", which walked the whole table's key index for one customer.
int servicoDoCliente(Transaction& tr, int idCliente, const QString& servico) {
    Statement st(tr, QStringLiteral("select id_servico_cli from cad_servico_cli where id_cliente = :c and "
                                    "cd_servico = :s"));
    st.setParam(QStringLiteral("c"), idCliente);
    st.setParam(QStringLiteral("s"), servico.trimmed());
    st.execute();
    std::optional<int> primeiro;
    // INT_MAX only seeds the first comparison. With no rows primeiro stays empty and 0 is
    // returned; with keys 7 and 4, 4 is returned.
    while (st.fetch())
        primeiro = std::min(primeiro.value_or(INT_MAX), static_cast<int>(st.asInt64(0)));
    return primeiro.value_or(0);
}

// "001 (Velmora Matriz), 002 (...)": the firms of the register, for a code that named none.
QString empresas(Transaction& tr) {
    Statement st(tr, QStringLiteral("select cd_pessoa, nm_pessoa from cad_pessoa where ct_empresa = 'S' "
                                    "order by cd_pessoa"));
    st.execute();
    QStringList l;
    while (st.fetch())
        l << QStringLiteral("%1 (%2)").arg(st.asString(0).trimmed(), st.asString(1).trimmed());
    // An empty result gives the message that no person in the register is marked as a firm.
    return l.isEmpty() ? QString::fromUtf8("nenhuma pessoa do cadastro está marcada como empresa.")
                       : l.join(QStringLiteral(", ")) + u'.';
}

} // namespace

// Checks the options, then resolves the firm, customer and service codes in one read transaction.
// It then calls produzDemonstrativos and prints each written file, the warnings, the summary and
// the refusals.
int statement(const AdminArgs& args) {
    const bool email = args.isSet(QStringLiteral("email"));
    const bool pdf = args.isSet(QStringLiteral("pdf"));
    // Exactly one of --pdf and --email: giving both, or neither, is a usage error.
    if (email == pdf)
        throw UsageError(QStringLiteral("Give either --pdf FILE or --email."));
    if (!email && args.isSet(QStringLiteral("program-dir")))
        throw UsageError(QStringLiteral("--program-dir goes with --email."));
    const QStringList codigos = args.values(QStringLiteral("customer"));
    // A PDF needs exactly one customer. Email takes several customers, or none, in which case the
    // customers are chosen from the register below.
    if (pdf && codigos.size() != 1)
        throw UsageError(QStringLiteral("--pdf writes the statement of one --customer."));
    // Both months are checked before the database is opened.
    const QString de = mes(args, QStringLiteral("from")), ate = mes(args, QStringLiteral("to"));
    const QString servico = args.value(QStringLiteral("service"));

    Connection connection(localDatabaseParams(args.argument(0)));
    connection.open();
    int idEmpresa = 0;
    QList<Cliente> clientes;
    {
        Transaction tr(connection, {"read", "read_committed", "rec_version", "nowait"});
        tr.start();
        // Codes wider than their columns name nobody: usage errors, not the database's.
        const struct {
            const char* option;
            const char* table;
            const char* column;
        } codes[] = {{"firm", "CAD_PESSOA", "CD_PESSOA"},
                     {"customer", "CAD_PESSOA", "CD_PESSOA"},
                     {"service", "CAD_SERVICO_CLI", "CD_SERVICO"}};
        // Checks all three options against their columns' widths before any lookup. A width of 0
        // skips the check.
        for (const auto& c : codes) {
            const int width =
                LimitesEntrada::coluna(tr, QLatin1String(c.table), QLatin1String(c.column)).caracteres;
            for (const QString& code : args.values(QLatin1String(c.option)))
                if (width > 0 && code.trimmed().size() > width)
                    throw UsageError(QStringLiteral("--%1: a code has at most %2 characters: %3")
                                         .arg(QLatin1String(c.option))
                                         .arg(width)
                                         .arg(code));
        }
        // The firm must be a person marked as a firm. On failure the message lists the registered
        // firms so the right code can be picked.
        idEmpresa = pessoa(tr, args.value(QStringLiteral("firm")), "and ct_empresa = 'S'");
        if (idEmpresa == 0)
            throw UsageError(
                QString::fromUtf8("Empresa não encontrada: %1. --firm é o código de cadastro de uma "
                                  "das nossas empresas: %2")
                    .arg(args.value(QStringLiteral("firm")), empresas(tr)));
        // Without --customer, clientesDoDemonstrativo picks the customers from the firm, service
        // and months. Otherwise each code is looked up, and one unknown code stops the command
        // before any statement is produced.
        if (codigos.isEmpty()) {
            clientes = clientesDoDemonstrativo(tr, idEmpresa, servico, de, ate);
        } else {
            for (const QString& c : codigos) {
                const int id = pessoa(tr, c, "");
                if (id == 0)
                    throw UsageError(QString::fromUtf8("Cliente não encontrado: %1").arg(c));
                // The service line is 0 when the customer has none for that code.
                clientes.append({id, c.trimmed(), servicoDoCliente(tr, id, servico)});
            }
        }
        // The lookup transaction is committed before production starts; production then works on
        // the connection itself.
        tr.commit();
    }

    PedidoDemonstrativo pedido;
    pedido.parametros = {idEmpresa, 0, 0, de, ate};
    pedido.gerarNotas = args.isSet(QStringLiteral("invoices"));
    pedido.saida = email ? SaidaDemonstrativo::Email : SaidaDemonstrativo::Pdf;
    pedido.arquivoPdf = args.value(QStringLiteral("pdf"));
    // The output folder is set only for email, and comes from --program-dir when it is given.
    if (email)
        pedido.pastaSaida = args.isSet(QStringLiteral("program-dir"))
                                ? ProgramFolders::outputFolder(args.value(QStringLiteral("program-dir")))
                                : ProgramFolders::outputFolder();
    pedido.nomeSistema = QString::fromUtf8("Velmora Serviços de Impressão");
    // For the tests only: the run stops dead once the invoices are written, as a power cut would.
    if (qEnvironmentVariable("VELMORA_TESTE_PARADA") == QLatin1String("notas"))
        pedido.aposNotas = [] { std::_Exit(137); };
    // The callback prints one progress line per customer to standard error: the third of ten with
    // code 001 prints "[3/10] 001".
    const LoteDemonstrativos lote =
        produzDemonstrativos(connection, pedido, clientes, servico, codigos.isEmpty(), nullptr,
                             [&args](int i, int n, const QString& codigo) {
                                 args.err() << QStringLiteral("[%1/%2] %3\n").arg(i + 1).arg(n).arg(codigo);
                                 args.err().flush();
                             });
    for (const LoteDemonstrativos::Item& g : lote.gravados) {
        args.out() << g.codigo << ": " << QDir::toNativeSeparators(g.resultado.pdf);
        // The second path is printed only when the result has one.
        if (!g.resultado.cfe.isEmpty())
            args.out() << " + " << QDir::toNativeSeparators(g.resultado.cfe);
        args.out() << '\n';
    }
    // Divergences are printed as warnings and do not change the exit code.
    for (const QString& d : lote.divergencias)
        args.out() << QString::fromUtf8("  aviso: ") << d << '\n';
    const QStringList& recusas = lote.recusas;
    args.out() << lote.resumo() << '\n';
    for (const QString& r : recusas)
        args.out() << "  " << r << '\n';
    args.out().flush();
    // Any refusal gives ExitFailure, even when other statements were written.
    return recusas.isEmpty() ? ExitOk : ExitFailure;
}
