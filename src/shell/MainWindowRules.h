#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The texts and statements of the main window, kept free of widgets so that they can be tested on
// their own. The words "from", "where" and "order by" are searched in lower case and
// case-sensitively: the registry forms write their statements that way.
namespace MainWindowRules {

// The record counter's statement for a dataset's statement text: " select count(*) as total " and
// the text from the first "from" up to (not including) the first "order by", or to its end. None
// when the text has no "from" or the order clause stands before it.
std::optional<QString> sqlTotalRegistros(const QString& sql);

// "Registros Encontrados: " and the total with the mask "000,000" under the Brazilian separators:
// at least six digits, grouped by thousands (1234 -> 001.234).
QString textoTotalRegistros(qint64 total);

// The statement of "Todos": the text cut before its first "where", then " where 0=0 ", the form's own
// condition (`mywhere` without its word "where") after " and ", and the form's order clause
// (`myorderby` without its words "order by "). A text without "where" is cut before its first
// "order by" instead, so that the condition never lands after an order clause.
QString sqlTodos(const QString& sql, const QString& mywhere, const QString& myorderby);

// The statement of "Atualizar": everything up to and including the first "from" becomes
// "Select * from". A text without "from" stays as it is.
QString sqlAtualizar(const QString& sql);

// The spreadsheet file name offered for a form: its caption up to the first "-", trimmed.
QString nomeArquivoExcel(const QString& caption);

// What the toolbar's delete does with a row's key: positive keys are deleted, negative keys are the
// system's own rows and are refused, key 0 deletes nothing.
enum class Exclusao { Excluir, Recusar, Nada };
Exclusao decisaoExclusao(qint64 key);
QString mensagemExclusaoRecusada();

// The greeting by the hour of the local clock: "Bom dia, ", "Boa tarde, " or "Boa noite, ".
QString Saudacao(int hour);

// The unread-message line: singular for one, plural above; empty for none.
QString textoMensagens(int naoLidas);

// The status of a pending task: "Em Andamento" once started; otherwise by its warning date,
// "Para Hoje", "Para Amanhã" or "Atrasado" (earlier); empty for a later date (not listed).
QString Situacao(const QVariant& dhInicio, const QDate& dtAviso, const QDate& hoje);

// The user's department flags as sis_usuario holds them ("S" selects the department).
struct Departamentos {
    QString comercial, operacional, administrativo, financeiro, compra;
};
// The task filter: one term per department whose flag is "S", joined with " OR "; empty when none.
QString filtroTarefas(const Departamentos& d);
// The pending tasks of the filter whose warning date is `amanha` or earlier, oldest warning first.
QString sqlTarefasPendentes(const QDate& amanha, const QString& filtro);

// The module switches that both TAB_PARAMETRO and sis_menu_fazer carry.
const QStringList& colunasModulos();
// A control-panel option is switched off when, for at least one module, the parameter row and the
// option both hold "N". `parametro` and `opcao` give a column's value by name.
template <typename Parametro, typename Opcao>
bool opcaoDesligada(const Parametro& parametro, const Opcao& opcao) {
    for (const QString& coluna : colunasModulos())
        if (parametro(coluna) == QLatin1String("N") && opcao(coluna) == QLatin1String("N"))
            return true;
    return false;
}

// The support e-mail address: key `email` of section `Suporte` in the program-named INI.
QString enderecoSuporte(const QString& programIni);
// The subject of the e-mail to the support.
QString assuntoEmailSuporte();

} // namespace MainWindowRules
