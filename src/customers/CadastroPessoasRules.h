#pragma once

#include <QString>
#include <QVariant>

class Transaction;

// The customer form's input rules that need no window: the tax number (CNPJ/CPF), the closing
// day, the user tied to one representative and the equipment lists of a customer.
namespace CadastroPessoasRules {

// The typed CNPJ/CPF (digits only). `mensagem` is what to show when it is refused (empty: accepted);
// `mascara` the edit mask it is shown with once accepted (empty: keep the typing mask).
struct VerificacaoDocumento {
    QString mensagem;
    QString mascara;
};
VerificacaoDocumento VerificaDocumento(const QString& digitos);

// The mask the field gets while it is being typed.
QString MascaraDigitacao();

// The number's digits, whatever a mask or the typing put around them.
QString SoDigitos(const QString& documento);

// The mask a record's number (digits only) is shown with: its own once it is valid, the typing
// mask otherwise.
QString MascaraExibicao(const QString& digitos);

// "CPF já cadastrado !" or "CNPJ já cadastrado !".
QString MensagemDuplicado(const QString& digitos);

// Whether another person (customer or not) already has that number; `idPessoa` is the row being
// edited, null for a new one.
bool DocumentoDuplicado(Transaction& transaction, const QString& digitos, const QVariant& idPessoa);

// The closing day as typed on leaving its edit: empty, 1 to 27 or 30.
bool DiaFechamentoValido(const QString& texto);

// " and id_representante = <id>" when the user may work only on one representative's customers;
// empty otherwise.
QString CondicaoRepresentante(Transaction& transaction, int idUsuario);

// The form's where clause with the condition added once.
QString AcrescentaCondicao(const QString& mywhere, const QString& condicao);

// The statements that list a customer's installed and proposed equipment.
QString SqlEquipamentosInstalados(qint64 idPessoa);
QString SqlEquipamentosPropostos(qint64 idPessoa);

} // namespace CadastroPessoasRules
