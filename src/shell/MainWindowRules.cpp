/*
 * Pure text rules of the main window: statement rewrites that cut and splice a form's SQL at the
 * first lower-case "from", "where" or "order by", the record-counter text, greetings, task status,
 * the department filter and the module column list. No state is shared apart from the keyword
 * constants and the module list built on first use, so the functions can be called in any order.
 */
#include "shell/MainWindowRules.h"

#include "data/IniFile.h"
#include "framework/SqlLiteral.h"

namespace MainWindowRules {

namespace {

const QString From = QStringLiteral("from");
const QString Where = QStringLiteral("where");
const QString OrderBy = QStringLiteral("order by");

} // namespace

std::optional<QString> sqlTotalRegistros(const QString& sql) {
    const qsizetype from = sql.indexOf(From);
    if (from < 0)
        return std::nullopt;
    const qsizetype order = sql.indexOf(OrderBy);
    // An "order by" before the "from" would give a negative length for the cut below, so no count
    // is offered instead.
    if (order >= 0 && order < from)
        return std::nullopt;
    // Example: "select a from t where b = 1 order by a" keeps "from t where b = 1 ", giving "
    // select count(*) as total from t where b = 1 ".
    const QString body = order < 0 ? sql.mid(from) : sql.mid(from, order - from);
    return QStringLiteral(" select count(*) as total ") + body;
}

QString textoTotalRegistros(qint64 total) {
    // The sign is taken off before padding so the zeros and dots apply to the magnitude alone: -5
    // becomes "-000.005".
    QString digits = QString::number(total < 0 ? -total : total).rightJustified(6, u'0');
    // Dots go in from the right every three digits, never at position 0: 1234567 gets a dot at 4,
    // then at 1, giving "1.234.567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u'.');
    return QStringLiteral("Registros Encontrados: ") + (total < 0 ? QStringLiteral("-") : QString()) + digits;
}

QString sqlTodos(const QString& sql, const QString& mywhere, const QString& myorderby) {
    qsizetype cut = sql.indexOf(Where);
    if (cut < 0)
        cut = sql.indexOf(OrderBy);
    // The always-true "0=0" lets the form's condition be appended after " and " whether or not one
    // is given.
    QString out = (cut < 0 ? sql : sql.left(cut)) + QStringLiteral(" where 0=0 ");
    if (!mywhere.isEmpty())
        out += QStringLiteral(" and ") + mywhere.mid(5);
    if (!myorderby.isEmpty())
        out += QStringLiteral(" order by ") + myorderby.mid(9);
    return out;
}

QString sqlAtualizar(const QString& sql) {
    const qsizetype from = sql.indexOf(From);
    if (from < 0)
        return sql;
    // Example: "select a, b from t where x" becomes "Select * from t where x"; everything after
    // the first "from" is kept as it is.
    return QStringLiteral("Select * from") + sql.mid(from + From.size());
}

QString nomeArquivoExcel(const QString& caption) {
    const qsizetype dash = caption.indexOf(u'-');
    return (dash < 0 ? caption : caption.left(dash)).trimmed();
}

Exclusao decisaoExclusao(qint64 key) {
    if (key > 0)
        return Exclusao::Excluir;
    return key < 0 ? Exclusao::Recusar : Exclusao::Nada;
}

QString mensagemExclusaoRecusada() {
    return QStringLiteral("Exclusão não permitida. Registro necessário para funções internas do sistema.");
}

QString Saudacao(int hour) {
    if (hour < 12)
        return QStringLiteral("Bom dia, ");
    if (hour < 18)
        return QStringLiteral("Boa tarde, ");
    return QStringLiteral("Boa noite, ");
}

QString textoMensagens(int naoLidas) {
    if (naoLidas == 1)
        return QStringLiteral("Você tem 1 mensagem não lida");
    if (naoLidas > 1)
        return QStringLiteral("Você tem %1 mensagens não lidas").arg(naoLidas);
    return {};
}

QString Situacao(const QVariant& dhInicio, const QDate& dtAviso, const QDate& hoje) {
    // A started task is "Em Andamento" whatever its warning date, because this check comes first.
    if (!dhInicio.isNull())
        return QStringLiteral("Em Andamento");
    if (dtAviso == hoje)
        return QStringLiteral("Para Hoje");
    if (dtAviso == hoje.addDays(1))
        return QStringLiteral("Para Amanhã");
    // The validity check keeps a missing warning date from counting as earlier than today, so it
    // gets the empty status.
    if (dtAviso.isValid() && dtAviso < hoje)
        return QStringLiteral("Atrasado");
    return {};
}

QString filtroTarefas(const Departamentos& d) {
    const QString sim = QStringLiteral("'S'");
    QStringList termos;
    // Only the exact text "S" selects a department. With comercial and financeiro set, the result
    // is "(tab_tarefa.st_comercial = 'S') OR (tab_tarefa.st_financeiro = 'S')".
    if (d.comercial == QLatin1String("S"))
        termos << QStringLiteral("(tab_tarefa.st_comercial = 'S')");
    if (d.operacional == QLatin1String("S"))
        termos << QStringLiteral("(tab_tarefa.st_Operacional = ") + sim + QStringLiteral(")");
    if (d.administrativo == QLatin1String("S"))
        termos << QStringLiteral("(tab_tarefa.st_administrativo = ") + sim + QStringLiteral(")");
    if (d.financeiro == QLatin1String("S"))
        termos << QStringLiteral("(tab_tarefa.st_financeiro = ") + sim + QStringLiteral(")");
    if (d.compra == QLatin1String("S"))
        termos << QStringLiteral("(tab_tarefa.st_compras = ") + sim + QStringLiteral(")");
    return termos.join(QStringLiteral(" OR "));
}

QString sqlTarefasPendentes(const QDate& amanha, const QString& filtro) {
    // The person's name joined by key: the grid shows a handful of tasks, never the whole register.
    return QStringLiteral(" SELECT tab_tarefa.*, cad_pessoa.nm_pesquisa AS NM_PESSOA  FROM tab_tarefa "
                          " LEFT JOIN cad_pessoa ON cad_pessoa.id_pessoa = tab_tarefa.id_pessoa "
                          " WHERE tab_tarefa.dh_conclusao is Null "
                          " AND tab_tarefa.dt_aviso <=  (") +
           DateLiteral(amanha, QStringLiteral("mm/dd/yyyy")) + QStringLiteral(") ") +
           QStringLiteral(" AND (") + filtro + QStringLiteral(") ") +
           QStringLiteral(" ORDER BY tab_tarefa.dt_aviso");
}

const QStringList& colunasModulos() {
    // Built once on the first call; the returned reference stays valid, and its order is the order
    // in which opcaoDesligada checks the modules.
    static const QStringList colunas = {
        QStringLiteral("ATIVO_FINANCEIRO"), QStringLiteral("ATIVO_CONTAS_CORRENTES"),
        QStringLiteral("ATIVO_SERVICOS"),   QStringLiteral("ATIVO_COMERCIO"),
        QStringLiteral("ATIVO_MONTAGEM"),   QStringLiteral("ATIVO_ESTOQUE"),
        QStringLiteral("ATIVO_PRE_DATADO"),
    };
    return colunas;
}

QString enderecoSuporte(const QString& programIni) {
    return IniFile(programIni).readString(QStringLiteral("Suporte"), QStringLiteral("email")).trimmed();
}

QString assuntoEmailSuporte() {
    return QStringLiteral("Dúvidas Velmora Serviço");
}

} // namespace MainWindowRules
