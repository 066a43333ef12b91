#pragma once

#include "framework/gui/TfrmParametroRelatorio.h"
#include "reports/GeracaoDemonstrativo.h"
#include "shell/gui/WithMainWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// "Demonstrativo de Leitura de Contadores": the customer, service, firm and statement months of a
// meter statement, shown in the preview or written as PDF with its e-mail request, creating the ERP
// invoices when asked. The run itself is the core's (produzDemonstrativo).
class TfrmParRelDemonstrativo : public WithMainWindow<TfrmParametroRelatorio> {
    Q_OBJECT
public:
    explicit TfrmParRelDemonstrativo(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);

    QTabWidget* pc;
    QComboBox* lkNossaEmpresa;
    QComboBox* lkCodigoCliente;
    QComboBox* lkNomeCliente;
    QLineEdit* DBEdit1;
    QPlainTextEdit* DBMemo1;
    QLineEdit* meMesAno;
    QLineEdit* deInicial;
    QLineEdit* meMesAnoFim;
    QLineEdit* deFinal;
    QComboBox* RxDBLookupCombo3;
    QComboBox* RxDBLookupCombo4;
    QCheckBox* ckbGerarNFSe;
    QCheckBox* ckbEnviarEmail;
    // Every customer of the firm and service, in e-mail mode, in one run.
    QCheckBox* ckbTodosClientes;
    // The competences and days the months select, for the chosen customer.
    QLabel* lbPeriodo;
    QProgressBar* ProgressBar1;
    // Where the PDF and Email folders go; the program's output folder.
    QString pastaSaida;

    void lkCodigoClienteChange();
    void lkNomeClienteChange();
    void RxDBLookupCombo3Change();
    void RxDBLookupCombo4Change();
    void meMesAnoExit();
    void meMesAnoFimExit();
    void btnConfirmarClick();

protected:
    void FormShow() override;
    void FormActivate() override;

private:
    void ckbTodosClientesClick();
    void atualizaPeriodo();
    void lembra() const;
    void geraTodos(const PedidoDemonstrativo& pedido);
    void carregaServicos();
    void carregaListas();
    void carregaCliente();
    // Computes one period day from its month field; false when the month is not a month.
    bool calculaDia(QLineEdit* mes, QLineEdit* dia, bool inicial, bool avisa);
    void recusa(const QString& mensagem, QWidget* foco);
    // Puts `destino` on the item `origem` shows; false while the combos are being filled or synced.
    bool acompanha(QComboBox* origem, QComboBox* destino);
    int diaFecha() const;

    bool m_sincronizando = false;
    bool m_acabouDeMostrar = false;
    int m_diaFecha = 0;
};

// Registers the dialog with the main window's menu.
void instalaDemonstrativo();
