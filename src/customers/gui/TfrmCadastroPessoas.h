#pragma once

#include "dataset/Dataset.h"
#include "framework/gui/TfrmCadastroPadrao.h"
#include "reports/EnderecoImpressao.h"
#include "shell/gui/WithMainWindow.h"

class DBCheckBox;
class DBDateEdit;
class DBGrid;
class DBLookupComboBox;
class DBMaskEdit;
class DBMemo;
class DBNavigator;
class DBRadioGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

// The register of customers and the hub from which their addresses, sectors, contacts and
// equipment are reached. Satellite forms are opened by component name; a button whose form is not
// available is left out.
class TfrmCadastroPessoas : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmCadastroPessoas(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);
    ~TfrmCadastroPessoas() override;

    int iIdPessoas = 0;

    QTabWidget* PageControl1;
    QWidget* tabDadosGerais;
    QWidget* tabInformacoesComerciais;
    QWidget* tabContatos;
    QWidget* tabCenarioAtual;
    QWidget* tabCenarioProposto;

    DataSource* dsFonesGrid;
    DataSource* dsEnderecosGrid;
    DataSource* dsRepresentanteGrid;
    DataSource* dsEquipamento;
    DataSource* dsEquipamentoProp;
    DataSource* dsSituacao;
    DataSource* dsRepresentante;
    DataSource* dsFornecedor;
    DataSource* dsTipoContrato;

    // The form's own queries: the installed and proposed equipment, the uniqueness test and the
    // user restriction.
    Dataset IBQ_Equipamento;
    Dataset IBQ_EquipamentoProp;

    // "Dados Gerais"
    DBEdit* edtNomeFantasia;
    DBEdit* edtCodigo;
    DBEdit* edtRazaoSocial;
    DBRadioGroup* rdgTipoPessoa;
    DBMaskEdit* dbCGCCPF;
    DBEdit* edtIERG;
    DBDateEdit* edtCadastro;
    QLabel* lblCNPJCPF;
    QLabel* lblIERG;
    DBGrid* grdFones;
    QPushButton* btnEnviarEmail;
    QPushButton* btnFonesContatos;
    QPushButton* BtnContato;
    QPushButton* BtnExcluiContato;
    DBEdit* edtEndereco;
    DBEdit* edtNumero;
    DBEdit* edtComplemento;
    DBEdit* edtBairro;
    DBEdit* edtCEP;
    DBEdit* edtCidade;
    DBEdit* edtUF;
    DBNavigator* navEnderecos;
    DBCheckBox* chkFatura;
    DBCheckBox* chkCobranca;
    DBCheckBox* chkInstala;
    DBEdit* edtSede;
    DBEdit* edtCustoEndereco;
    DBEdit* edtSiglaEndereco;
    QPushButton* btnEnderecos;
    QPushButton* BtnEndereco;
    QPushButton* BtnExcluirEndereco;
    QWidget* Panel1;
    QPushButton* BtnOcorrencias;
    QPushButton* BtnIncluirOcorrencia;
    QPushButton* btnSetores;
    QPushButton* btnPrecos;

    // "Informações Comerciais"
    DBLookupComboBox* cbRepresentante;
    DBEdit* edtVencimento;
    DBEdit* edtLocacao;
    DBMemo* memObservacoes;
    DBEdit* edtCodigoCusto;
    DBEdit* edtDiaFechamento;
    DBEdit* edtSiglaCusto;
    DBEdit* edtPretoBranco;
    DBEdit* edtColor;
    DBCheckBox* chkTemContrato;
    DBRadioGroup* rdgTipoContrato;
    DBDateEdit* edtIniContrato;
    DBDateEdit* edtFimContrato;

    // "Contatos"
    DBGrid* grdRepresentante;
    QPushButton* btnIncluirContatoRepresentante;
    QPushButton* btnAlterarContatoRepresentante;
    QPushButton* btnExcluirContatoRepresentante;

    // "Cenário Atual"
    DBLookupComboBox* cbFornecedor;
    QPushButton* btnIncluirFornecedor;
    DBLookupComboBox* cbTipoContrato;
    QPushButton* btnIncluirTipoContrato;
    DBCheckBox* chkOutsourcing;
    DBDateEdit* edtEncerramento;
    DBGrid* grdEquipamento;
    QPushButton* btnIncluirEquipamento;
    QPushButton* btnAlterarEquipamento;
    QPushButton* btnExcluirEquipamento;

    // "Cenário Proposto"
    DBCheckBox* chkOutsourcingProp;
    DBLookupComboBox* cbSituacao;
    QPushButton* btnIncluirSituacao;
    DBDateEdit* edtDataProposta;
    DBGrid* grdEquipamentoProp;
    QPushButton* btnIncluirEquipamentoProp;
    QPushButton* btnAlterarEquipamentoProp;
    QPushButton* btnExcluirEquipamentoProp;

    // Printing: the customer sheet, an envelope, a label.
    QPushButton* btnCadastro;
    QPushButton* Btn_ImprimirEtiqueta;
    QPushButton* btnImprimeEnvelope;
    void btnCadastroClick();
    void btnImprimeEnvelopeClick();
    void Btn_ImprimirEtiquetaClick();
    // Envelope and label follow the two names being filled in.
    void BotoesImpressao();

    void dbCGCCPFEnter();
    void dbCGCCPFExit();
    void DiaFechamentoExit();
    void NomeVazio();
    void HabilitaBotoes();
    void BotoesAutorizados();
    void BotoesContatoEndereco();
    void AtualizaRotulos();
    void AtualizaEquipamentos();
    void ClienteMudou();
    void btnEnviarEmailClick();
    void btnEnderecosClick();
    void AbreEndereco(const QString& campo);
    void AbreClassificacaoEndereco(const QString& campo);
    void NovoEndereco();
    void btnSetoresClick();
    void btnPrecosClick();
    void IncluirFone();
    void AlterarFone();
    void ExcluirFone();
    void IncluirContatoRepresentante();
    void AlterarContatoRepresentante();
    void ExcluirContatoRepresentante();
    void IncluirEquipamento(bool proposto);
    void AlterarEquipamento(bool proposto);
    void ExcluirEquipamento(bool proposto);
    void AbreCadastro(const QString& nome);
    // "Consultar Ocorrências" and the new-occurrence button.
    void Ocorrencias(bool nova);

    // What opening the mail program does; tests replace it.
    static void setAbreUrl(std::function<void(const QString&)> abre);

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaDadosGerais();
    void montaInformacoesComerciais();
    void montaContatos();
    void montaCenarioAtual();
    void montaCenarioProposto();
    void montaLista();
    void montaImpressao();
    // The current customer, contact and address as the print dialogs receive them.
    EnderecoImpressao enderecoAtual(const QString& campoNome) const;
    // Hides the record toolbar while a print dialog is open; gives it back after.
    void barraImpressao(bool aberta);
    // Saves pending changes first and hides the toolbar; false when the save was refused.
    bool abreImpressao();
    // Opens a satellite form with this form disabled until it closes.
    QWidget* abreDesabilitando(const QString& nome);
    QVariant idPessoa() const;
    // Buttons whose forms are not available are left out.
    void escondeIndisponiveis();

    QVariant m_clienteAnterior;
};

// Registers the form under "frmCadastroPessoas" (call before the main window is built).
void instalaCadastroPessoas();
