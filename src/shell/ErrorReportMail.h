#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

class Transaction;

// The parameter row's values that the support e-mail carries.
struct SupportMailParameters {
    QString nmEmpresa;
    QString noCnpjCpf;
    QString nmContato;
    QString noFone;
    QString dsEmail;
    QString modulos; // see MontaModulos
};

// One letter per active module switch of the parameter row, "A" to "G" in fixed order.
QString MontaModulos(bool comercio, bool servicos, bool estoque, bool montagem, bool financeiro,
                     bool contasCorrentes, bool preDatado);

// Reads the parameter row afresh; empty values when the table has no row.
SupportMailParameters readSupportMailParameters(Transaction& transaction);

struct SupportMail {
    SupportMailParameters parameters;
    QString atualizacao; // last-write date and time of the program file
    QDateTime agora;
    QString usuario;
    QString mmErro;
    QString mmSolucao;
    QString errooriginal;
    QDateTime capturaGravada; // last-write time of the e-mail's screen capture
    QString comentarios;
};

QString supportMailSubject();
// The body as plain text with CR LF line breaks (the link encodes them as "%0D%0A").
QString supportMailBody(const SupportMail& mail);
// "mailto:" link to `address` with the subject and the body percent-encoded.
QUrl supportMailLink(const QString& address, const QString& body);
