/*
 * Holds the registry form rules that need no widget. RecompoeConsulta splits a form's statement
 * into its select part, its own where clause and its order clause, then joins them again with an
 * open (0=0) or closed (0=1) filter and, when a request is pending, the condition CondicaoProcura
 * makes of it. TextoGeometria writes the comma-separated text that LeGeometria reads back field by
 * field through campoInteiro.
 */
#include "framework/CadastroPadraoRules.h"

#include "data/Authorization.h"
#include "framework/ConversionError.h"
#include "framework/SqlLiteral.h"
#include "framework/UnFuncoes.h"
#include "framework/VelmoraError.h"

#include <QRegularExpression>

namespace CadastroPadraoRules {

namespace {

const QString Where = QStringLiteral("where");
const QString OrderBy = QStringLiteral("order by");

// Field numbers start at 1. A field ExtraiCampo cannot extract becomes a ConversionError with
// empty text; the value is trimmed first, so " 300" reads as 300.
int campoInteiro(const QString& text, int field) {
    QString value;
    try {
        value = UnFuncoes::ExtraiCampo(text, field, u',');
    } catch (const VelmoraError&) {
        throw ConversionError::invalidInteger(QString());
    }
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError::invalidInteger(value);
    return n;
}

} // namespace

QString CondicaoProcura(const QString& procura) {
    const int comma = procura.indexOf(u',');
    const QString coluna = (comma < 0 ? procura : procura.left(comma)).trimmed();
    // One identifier, optionally qualified once ("S.CD_SEDE"); a blank column or an expression is
    // refused before it can reach the statement.
    static const QRegularExpression identificador(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
    if (!identificador.match(coluna).hasMatch())
        throw VelmoraError(QStringLiteral("DataSet não pode ser aberto !"));
    const QString valor = comma < 0 ? QString() : procura.mid(comma + 1).trimmed();
    // A value that parses as a whole number goes in bare, any other through QuotedStr: "CD_SEDE,
    // 12" gives "CD_SEDE = 12".
    bool numero = false;
    valor.toLongLong(&numero);
    return coluna + QStringLiteral(" = ") + (numero ? valor : QuotedStr(valor));
}

ConsultaInicial RecompoeConsulta(const QString& sql, const QString& mostrarTodos,
                                 const QString& procuraPrincipal, const QString& procuraFormulario) {
    ConsultaInicial r;
    QString texto = sql;

    // Trace: "select * from T where A=1 order by B" gives mywhere "where A=1 ", myorderby "order
    // by B" and texto "select * from T "; with no request and mostrarTodos not "S" the result is
    // "select * from T where A=1  and  0=1 order by B".
    const int posWhere = texto.indexOf(Where);
    if (posWhere >= 0) {
        r.mywhere = texto.mid(posWhere);
        const int posOrder = texto.indexOf(OrderBy);
        if (posOrder < 0) {
            texto = texto.left(posWhere);
        } else {
            const int emWhere = r.mywhere.indexOf(OrderBy);
            if (emWhere >= 0)
                r.mywhere = r.mywhere.left(emWhere);
            texto = (texto.left(posWhere) + texto.mid(posOrder)).trimmed();
        }
    }
    const int posOrder = texto.indexOf(OrderBy);
    if (posOrder >= 0) {
        r.myorderby = texto.mid(posOrder);
        texto = texto.left(posOrder);
    }

    // A pending request for one row opens with the rows visible, whoever made it.
    const bool procura = !procuraPrincipal.isEmpty() || !procuraFormulario.isEmpty();
    const QString filtro =
        (mostrarTodos == QLatin1String("S") || procura) ? QStringLiteral(" 0=0 ") : QStringLiteral(" 0=1 ");
    if (!r.mywhere.isEmpty())
        texto = texto + r.mywhere + QStringLiteral(" and ") + filtro;
    else
        texto = texto + QStringLiteral(" where ") + filtro;

    if (procura) {
        // The form's own request wins over the main window's, and a condition the statement
        // already contains is not added twice.
        r.ProcuraRegistro = procuraFormulario.isEmpty() ? procuraPrincipal : procuraFormulario;
        const QString condicao = CondicaoProcura(r.ProcuraRegistro);
        if (!texto.contains(condicao))
            texto += (texto.contains(Where) ? QStringLiteral(" and ") : QStringLiteral(" where ")) + condicao;
    }

    // The appended condition ends without a blank; the order clause must not stick to its value.
    if (!r.myorderby.isEmpty() && !texto.isEmpty() && !texto.back().isSpace())
        texto += u' ';
    r.sql = texto + r.myorderby;
    return r;
}

EstadoBotoes EstadoToolbar(DatasetState state, bool temRegistros, const GrantPoints& grants) {
    EstadoBotoes e;
    // Any other state leaves salvarCancelar unset.
    if (state == DatasetState::Edit || state == DatasetState::Insert)
        e.salvarCancelar = true;
    else if (state == DatasetState::Browse)
        e.salvarCancelar = false;
    e.navegacao = temRegistros;
    e.ordena = temRegistros;
    e.excel = temRegistros && grants.bGerarExcel;
    // Inclusion and deletion follow the grants alone, even with no rows.
    e.incluir = grants.incluir;
    e.excluir = grants.excluir;
    return e;
}

QString RecusaPermissao(DatasetState state, const GrantPoints& grants) {
    // Only Edit and Insert are checked; every other state gives the empty text.
    if (state == DatasetState::Edit && !grants.alterar)
        return QStringLiteral("Usuário sem permissão para alterar !");
    if (state == DatasetState::Insert && !grants.incluir)
        return QStringLiteral("Usuário sem permissão para Inserir !");
    return {};
}

QString TextoGeometria(const Geometria& g, bool comEstado) {
    // Top 10, left 20, height 300, width 400 give "10,20,300,400", and with state 2
    // "10,20,300,400,2".
    QString text = QStringLiteral("%1,%2,%3,%4").arg(g.top).arg(g.left).arg(g.height).arg(g.width);
    if (comEstado)
        text += u',' + QString::number(g.state);
    return text;
}

Geometria LeGeometria(const QString& text, int campos) {
    Geometria g;
    int* destino[] = {&g.top, &g.left, &g.height, &g.width, &g.state};
    // Members past campos keep 0; campos above 5 reads five fields, 0 or less reads none.
    for (int i = 0; i < campos && i < 5; ++i)
        *destino[i] = campoInteiro(text, i + 1);
    return g;
}

} // namespace CadastroPadraoRules
