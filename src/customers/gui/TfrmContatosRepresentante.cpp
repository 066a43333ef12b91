/*
 * Builds the representative-contact record page by hand: date, period, reason, contact type with a
 * button to register a new type, notes and a reminder date, each bound to the standard data
 * source. A separate data source feeds the type list from the lookup module, and that query is
 * reopened on each permitted activation so new types appear. Closing through the base form
 * reactivates the customer form.
 */
#include "customers/gui/TfrmContatosRepresentante.h"

#include "customers/gui/SatelitesCliente.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/dbcontrols/DBMemo.h"
#include "framework/dbcontrols/DBRadioGroup.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// Sets the control's name, source and field and returns the same pointer, so each control is
// created and bound in one statement.
template <typename Control>
Control* liga(Control* control, const QString& nome, DataSource* fonte, const char* campo) {
    control->setObjectName(nome);
    control->setDataSource(fonte);
    control->setDataField(QLatin1String(campo));
    return control;
}

} // namespace

TfrmContatosRepresentante::TfrmContatosRepresentante(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmContatosRepresentante"));
    setWindowTitle(QStringLiteral("Contatos do Representante"));
    NomeDataSet = &dmTrevant->IBQ_ContatoRepresentante;
    // Parented to the form, so it is deleted with it.
    dsTipoContato = new DataSource(&dmLookUp->IBQ_TipoContato, this);
    dsTipoContato->setObjectName(QStringLiteral("dsTipoContato"));

    auto* dados = new QFormLayout(tsFicha);
    DBEditDT_CONTATO =
        liga(new DBDateEdit(tsFicha), QStringLiteral("DBEditDT_CONTATO"), dsPadrao, "DT_CONTATO");
    rgPeriodo = liga(new DBRadioGroup(tsFicha), QStringLiteral("rgPeriodo"), dsPadrao, "TP_PERIODO");
    // Items and values pair by position: choosing "Tarde" stores "T".
    rgPeriodo->setItems({QStringLiteral("Manhã"), QStringLiteral("Tarde")});
    rgPeriodo->setValues({QStringLiteral("M"), QStringLiteral("T")});
    rgPeriodo->setColumns(2);
    DBEditDS_MOTIVO = liga(new DBEdit(tsFicha), QStringLiteral("DBEditDS_MOTIVO"), dsPadrao, "DS_MOTIVO");
    cbTipoContato =
        liga(new DBLookupComboBox(tsFicha), QStringLiteral("cbTipoContato"), dsPadrao, "ID_TP_CONTATO");
    // The field stores the lookup's ID_TP_CONTATO while the list shows DS_TP_CONTATO.
    cbTipoContato->setLookupSource(dsTipoContato);
    cbTipoContato->setLookupField(QStringLiteral("ID_TP_CONTATO"));
    cbTipoContato->setLookupDisplay(QStringLiteral("DS_TP_CONTATO"));
    btnIncluirTipoContato = new QToolButton(tsFicha);
    btnIncluirTipoContato->setObjectName(QStringLiteral("btnIncluirTipoContato"));
    btnIncluirTipoContato->setText(QStringLiteral("+"));
    btnIncluirTipoContato->setToolTip(QStringLiteral("Incluir um novo tipo de contato"));
    connect(btnIncluirTipoContato, &QToolButton::clicked, this, [this] {
        // The main window's include action fires only when the type form was opened.
        if (this->principal().AbreFormulario(QStringLiteral("frmTipoContato")))
            this->principal().bttIncluir->trigger();
    });
    auto* tipo = new QHBoxLayout;
    // Stretch 1 lets the list take the row's spare width beside the button.
    tipo->addWidget(cbTipoContato, 1);
    tipo->addWidget(btnIncluirTipoContato);
    DBMemoTX_OBS = liga(new DBMemo(tsFicha), QStringLiteral("DBMemoTX_OBS"), dsPadrao, "TX_OBS");
    DBEditDT_AVISAR = liga(new DBDateEdit(tsFicha), QStringLiteral("DBEditDT_AVISAR"), dsPadrao, "DT_AVISAR");
    dados->addRow(QStringLiteral("Data"), DBEditDT_CONTATO);
    dados->addRow(QStringLiteral("Período"), rgPeriodo);
    dados->addRow(QStringLiteral("Motivo"), DBEditDS_MOTIVO);
    dados->addRow(QStringLiteral("Tipo de Contato"), tipo);
    dados->addRow(QStringLiteral("Observações"), DBMemoTX_OBS);
    dados->addRow(QStringLiteral("Avisar Dia"), DBEditDT_AVISAR);
    resize(480, 340);
}

void TfrmContatosRepresentante::FormShow() {
    MostrarTodos = QStringLiteral("S");
    TfrmCadastroPadrao::FormShow();
}

void TfrmContatosRepresentante::FormActivate() {
    TfrmCadastroPadrao::FormActivate();
    // Without access, the lookup query is left as it was.
    if (!PermissaoAcesso)
        return;
    // Types registered meanwhile (the button beside the list) show up.
    dmLookUp->IBQ_TipoContato.close();
    dmLookUp->IBQ_TipoContato.open();
}

bool TfrmContatosRepresentante::FormClose() {
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    // Passes true, where the sector and equipment forms pass false.
    reativaCadastroPessoas(principal(), true);
    return true;
}
