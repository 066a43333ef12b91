/*
 * Assembles the support e-mail sent for an error. readSupportMailParameters reads the company data
 * and module switches from the parameter row into the parameters part of SupportMail.
 * supportMailBody lays that mail out as fixed labelled sections with CR LF line breaks.
 * supportMailLink then wraps the address, the subject and the finished body into a mailto link.
 */
#include "shell/ErrorReportMail.h"

#include "db/Statement.h"

namespace {

// Thirty-two spaces placed before each section heading to push it toward the middle of the line.
const QString kHeadingIndent = QString(32, u' ');

} // namespace

QString MontaModulos(bool comercio, bool servicos, bool estoque, bool montagem, bool financeiro,
                     bool contasCorrentes, bool preDatado) {
    QString letters;
    // The array's order fixes the letters: comercio is A and preDatado is G. For example, servicos
    // and financeiro on, all others off, gives "BE".
    const bool on[] = {comercio, servicos, estoque, montagem, financeiro, contasCorrentes, preDatado};
    for (int i = 0; i < 7; ++i)
        if (on[i])
            letters += QChar(u'A' + i);
    return letters;
}

SupportMailParameters readSupportMailParameters(Transaction& transaction) {
    Statement q(transaction, QStringLiteral("select NM_EMPRESA, NO_CNPJCPF, NM_CONTATO, NO_FONE, DS_E_MAIL, "
                                            "ATIVO_COMERCIO, ATIVO_SERVICOS, ATIVO_ESTOQUE, ATIVO_MONTAGEM, "
                                            "ATIVO_FINANCEIRO, ATIVO_CONTAS_CORRENTES, ATIVO_PRE_DATADO "
                                            "from TAB_PARAMETRO"));
    q.execute();
    SupportMailParameters p;
    // Only the first row is read. With no row, every field stays empty.
    if (!q.fetch())
        return p;
    p.nmEmpresa = q.asString(0);
    p.noCnpjCpf = q.asString(1);
    p.nmContato = q.asString(2);
    p.noFone = q.asString(3);
    p.dsEmail = q.asString(4);
    // A switch counts only when its column is exactly "S". Any other value, including "s" or
    // blank, leaves its letter out.
    const auto on = [&](int i) { return q.asString(i) == QStringLiteral("S"); };
    p.modulos = MontaModulos(on(5), on(6), on(7), on(8), on(9), on(10), on(11));
    return p;
}

QString supportMailSubject() {
    return QStringLiteral("Solicitação de Suporte Técnico - Velmora Serviço");
}

QString supportMailBody(const SupportMail& m) {
    const QString nl = QStringLiteral("\n");
    QString body;
    body += kHeadingIndent + QStringLiteral("Dados do Cliente") + nl + nl;
    body += QStringLiteral("Cliente:  ") + m.parameters.nmEmpresa + nl;
    body += QStringLiteral("CNPJ/CPF: ") + m.parameters.noCnpjCpf + nl;
    body += QStringLiteral("Contato:  ") + m.parameters.nmContato + nl;
    body += QStringLiteral("Telefone: ") + m.parameters.noFone + nl;
    body += QStringLiteral("e-mail:   ") + m.parameters.dsEmail + nl + nl;
    body += kHeadingIndent + QStringLiteral("Dados do Aplicativo") + nl + nl;
    body += QStringLiteral("Aplicativo: Velmora Serviço ") + nl;
    body += QStringLiteral("Atualização: ") + m.atualizacao + nl;
    body += QStringLiteral("Módulos Opcionais: ") + m.parameters.modulos + nl;
    body += nl + nl + kHeadingIndent + QStringLiteral("Dados da Ocorrência") + nl + nl;
    body += QStringLiteral("Data: ") + m.agora.toString(QStringLiteral("dd/MM/yyyy")) + nl;
    body += QStringLiteral("Hora: ") + m.agora.toString(QStringLiteral("hh:mm:ss")) + nl;
    body += QStringLiteral("Usuário: ") + m.usuario + nl + nl;
    body += QStringLiteral("Motivo do Aviso:") + nl + u' ' + m.mmErro + nl + nl;
    body += QStringLiteral("Instruções ao Usuário: ") + nl + u' ' + m.mmSolucao + nl + nl;
    body += QStringLiteral("Ocorrencia: ") + nl + u' ' + m.errooriginal + nl + nl;
    // The capture file name is the fixed prefix, then the capture time as fourteen digits (day,
    // month, year, hour, minute, second), then ".JPG".
    body += QStringLiteral("Arquivo de Imagem Gerado:") + nl + u' ' + QStringLiteral("Velmoraservico") +
            m.capturaGravada.toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".JPG") + nl + nl;
    body += QStringLiteral("Comentários do Usuário: ") + nl + u' ' + m.comentarios;
    // Error texts and memo lines carry bare LFs; a mail body wants CR LF throughout.
    body.replace(QStringLiteral("\r\n"), nl);
    // Collapsing CR LF to LF first keeps any existing pairs from becoming CR CR LF after the
    // second replace.
    body.replace(nl, QStringLiteral("\r\n"));
    return body;
}

QUrl supportMailLink(const QString& address, const QString& body) {
    // Every part encoded: an "&", "#" or "%" in an error text would otherwise cut the body short.
    const QByteArray link = "mailto:" + QUrl::toPercentEncoding(address, "@") +
                            "?subject=" + QUrl::toPercentEncoding(supportMailSubject()) +
                            "&body=" + QUrl::toPercentEncoding(body);
    // In strict mode an encoding error makes the returned QUrl invalid instead of being silently
    // corrected.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}
