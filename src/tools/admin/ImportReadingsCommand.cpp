// import-readings: meter readings from a collection tool's file.

#include "AdminCommand.h"
#include "data/DatabaseSetup.h"
#include "db/Connection.h"
#include "equipment/ImportaLeituras.h"

// The first argument names the database and the second names the file; --dry-run sets simulacao.
// An unreadable file exits with ExitUsage, and any refused reading exits with ExitFailure.
int importReadings(const AdminArgs& args) {
    Connection c(localDatabaseParams(args.argument(0)));
    c.open();
    ImportaLeituras::Opcoes opcoes;
    opcoes.simulacao = args.isSet(QStringLiteral("dry-run"));
    const ImportaLeituras::Resultado r =
        ImportaLeituras::importa(c, args.argument(1), opcoes, args.out(), args.err());
    if (!r.arquivoLegivel)
        return ExitUsage;
    return r.recusadas == 0 ? ExitOk : ExitFailure;
}
