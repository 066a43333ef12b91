/*
 * Checks a typed CNPJ or CPF by its digit count and the framework's validators, and picks the mask
 * it is shown with. The other functions query cad_pessoa and sis_usuario through the caller's
 * transaction, check the closing day and build where-clause fragments and equipment statements.
 * MascaraExibicao reuses VerificaDocumento, so a number shows with its own mask only when it would
 * also be accepted on typing.
 */
#include "customers/CadastroPessoasRules.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/UnFuncoes.h"

#include <QRegularExpression>

namespace CadastroPessoasRules {

// Empty input is accepted with no mask, so a cleared field keeps the typing mask. 14 digits are
// checked as a CNPJ and 11 as a CPF; any other count, e.g. 12, is refused before any validator
// runs.
VerificacaoDocumento VerificaDocumento(const QString& digitos) {
    if (digitos.isEmpty())
        return {};
    if (digitos.size() != 14 && digitos.size() != 11)
        return {QString::fromUtf8("Número incorreto de dígitos !"), {}};
    if (digitos.size() == 14) {
        if (!UnFuncoes::ValidaCNPJ(digitos))
            return {QString::fromUtf8("Número do CNPJ incorreto !"), {}};
        return {{}, QStringLiteral("##.###.###/####-##;0; ")};
    }
    if (!UnFuncoes::ValidaCPF(digitos))
        return {QString::fromUtf8("Número do CPF incorreto !"), {}};
    return {{}, QStringLiteral("###.###.###-##;0; ")};
}

QString MascaraDigitacao() {
    return QStringLiteral("##############;0; ");
}

QString SoDigitos(const QString& documento) {
    static const QRegularExpression outros(QStringLiteral("[^0-9]"));
    QString digitos = documento;
    digitos.remove(outros);
    return digitos;
}

// An empty mask means refused or empty input. For example, 11 digits that fail ValidaCPF are shown
// with the 14-digit typing mask.
QString MascaraExibicao(const QString& digitos) {
    const QString mascara = VerificaDocumento(digitos).mascara;
    return mascara.isEmpty() ? MascaraDigitacao() : mascara;
}

// Only the digit count decides: 11 gives CPF, and any other count gives CNPJ.
QString MensagemDuplicado(const QString& digitos) {
    return (digitos.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ")) +
           QString::fromUtf8(" já cadastrado !");
}

bool DocumentoDuplicado(Transaction& transaction, const QString& digitos, const QVariant& idPessoa) {
    // The typed number is bound, never spliced into the statement.
    Statement q(transaction, QStringLiteral(" select count(*) as total from cad_pessoa  where no_cnpj_cpf = "
                                            ":no_cnpj_cpf and id_pessoa <> :id_pessoa"));
    q.setParam(QStringLiteral("no_cnpj_cpf"), digitos);
    // A new row (null key) binds -1, so rows with any other key are counted.
    q.setParam(QStringLiteral("id_pessoa"), idPessoa.isNull() ? qint64(-1) : idPessoa.toLongLong());
    q.execute();
    // When no row is fetched the total is zero, so the number is not reported as duplicated.
    const qint64 total = q.fetch() ? q.asInt64(0) : 0;
    q.close();
    return total > 0;
}

bool DiaFechamentoValido(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return true;
    bool ok = false;
    const int dia = texto.trimmed().toInt(&ok);
    if (!ok)
        return false;
    // Surrounding spaces are dropped first: " 15 " passes, while "28", "31", "0" or "abc" fail.
    return dia >= 1 && dia != 28 && dia != 29 && dia <= 30;
}

QString CondicaoRepresentante(Transaction& transaction, int idUsuario) {
    // Only a user marked for restricted access yields a row. With no row the result stays empty
    // and no condition is added.
    Statement q(transaction, QStringLiteral(" select id_representante from sis_usuario  where "
                                            "st_acesso_cliente_repres = 'S' and   id_usuario = :id_usuario"));
    q.setParam(QStringLiteral("id_usuario"), idUsuario);
    q.execute();
    QString condicao;
    // A restricted user without a representative sees no customer rather than all of them.
    if (q.fetch())
        condicao = QStringLiteral(" and id_representante = ") +
                   (q.isNull(0) ? QStringLiteral("-1") : QString::number(q.asInt64(0)));
    q.close();
    return condicao;
}

QString AcrescentaCondicao(const QString& mywhere, const QString& condicao) {
    // A condition already in the clause is not added again. An empty clause gets "where 0=0" so
    // that the condition's leading "and" still fits: "" becomes "where 0=0 and id_representante =
    // 5".
    if (condicao.isEmpty() || mywhere.contains(condicao))
        return mywhere;
    if (mywhere.trimmed().isEmpty())
        return QStringLiteral("where 0=0") + condicao;
    return mywhere + condicao;
}

QString SqlEquipamentosInstalados(qint64 idPessoa) {
    return QStringLiteral("select * from cad_pessoa_equip_inst where id_pessoa = ") +
           QString::number(idPessoa);
}

QString SqlEquipamentosPropostos(qint64 idPessoa) {
    return QStringLiteral("select * from cad_pessoa_equip_prop where id_pessoa = ") +
           QString::number(idPessoa);
}

} // namespace CadastroPessoasRules
