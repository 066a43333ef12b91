// collect-meters: the machines' counters read over the network and stored as readings.

#include "AdminCommand.h"
#include "collection/ColetaContadores.h"
#include "collection/ConfiguracaoColeta.h"
#include "data/DatabaseSetup.h"
#include "data/SchemaBuilder.h"
#include "db/Connection.h"

#include <QDate>

namespace {

int inteiro(const AdminArgs& args, const QString& opcao, int padrao, int minimo, int maximo) {
    if (!args.isSet(opcao))
        return padrao;
    bool ok = false;
    const int v = args.value(opcao).trimmed().toInt(&ok);
    if (!ok || v < minimo || v > maximo)
        throw UsageError(
            QStringLiteral("--%1 must be a whole number from %2 to %3.").arg(opcao).arg(minimo).arg(maximo));
    return v;
}

} // namespace

int collectMeters(const AdminArgs& args) {
    ColetaContadores::Opcoes opcoes;
    if (args.isSet(QStringLiteral("date"))) {
        const QString texto = args.value(QStringLiteral("date"));
        opcoes.data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!opcoes.data.isValid())
            throw UsageError(QStringLiteral("Bad date: %1").arg(texto));
        // Dates after today are refused; today itself is accepted.
        if (opcoes.data > QDate::currentDate())
            throw UsageError(QStringLiteral("The reading date %1 is in the future.").arg(texto));
    }
    opcoes.paralelos = inteiro(args, QStringLiteral("parallel"), 32, 1, 256);
    opcoes.timeoutSegundos = inteiro(args, QStringLiteral("timeout"), 3, 1, 60);
    opcoes.simulacao = args.isSet(QStringLiteral("dry-run"));
    opcoes.maquinas = args.values(QStringLiteral("machine"));

    ConfiguracaoColeta configuracao;
    QString erro;
    // Here --settings is the collection file; the server-settings alternative to DB is a separate
    // option, and either way argument(0) below holds the database or that settings file.
    if (!configuracao.carrega(args.value(QStringLiteral("settings")), &erro)) {
        args.err() << erro << '\n';
        args.err().flush();
        return ExitUsage;
    }

    Connection c(localDatabaseParams(args.argument(0)));
    c.open();
    // A database from before collection gets its tables and columns, as at the program's start.
    upgradeSchema(c);
    const ColetaContadores::Totais t = ColetaContadores::coleta(c, configuracao, opcoes, args.out());
    // Machines listed in desconhecidas are printed and turn the exit into 2, after coleta has
    // already run.
    if (!t.desconhecidas.isEmpty()) {
        args.err() << QString::fromUtf8("Equipamento não cadastrado: %1")
                          .arg(t.desconhecidas.join(QStringLiteral(", ")))
                   << '\n';
        args.err().flush();
        return ExitUsage;
    }
    // Any count of problems above zero gives exit 1.
    return t.problemas == 0 ? ExitOk : ExitFailure;
}
