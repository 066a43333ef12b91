/*
 * Builds the counter-reading form over the shared reading dataset and hands its rules to a
 * LeituraEquipamentosRules object, which also owns the customer, site and sector lists the combos
 * read. When the rules meet a counter lower than the previous one, they call back into the form,
 * which asks the typist and, on a swap, opens the swap group. The lists are reopened on show, and
 * again on activation outside an edit. On close the three list sources are detached before the
 * rules are destroyed, so no control is left bound to their datasets.
 */
#include "equipment/gui/TfrmLeituraEquipamentos.h"

#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "dialogs/Dialogs.h"
#include "equipment/LeituraEquipamentosRules.h"
#include "equipment/gui/Vincula.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBEdit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Resposta = LeituraRules::Contexto::RespostaContadorMenor;

// The typist says what a lower counter means: it rolled over, the board was swapped, or neither.
Resposta perguntaContadorMenor(QWidget* pai, const QString& pergunta, const QString& detalhe) {
    // Parented to the form so it is modal over it; NoButton leaves only the three buttons added
    // below.
    QMessageBox box(QMessageBox::Question, Dialogs::defaultCaption(), pergunta, QMessageBox::NoButton, pai);
    // The detail comes in mid-sentence form; its first letter is raised and a period added so it
    // reads as a sentence of its own.
    box.setInformativeText(detalhe.at(0).toUpper() + detalhe.mid(1) + u'.');
    QPushButton* virada = box.addButton(QStringLiteral("Virada do contador"), QMessageBox::AcceptRole);
    QPushButton* troca = box.addButton(QStringLiteral("Troca de contador"), QMessageBox::AcceptRole);
    QPushButton* cancelar = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // Cancelar is the default, so pressing Enter without a choice records neither a rollover nor a
    // swap.
    box.setDefaultButton(cancelar);
    box.exec();
    if (box.clickedButton() == virada)
        return Resposta::Virada;
    // Anything but the two choices gives Cancelar.
    return box.clickedButton() == troca ? Resposta::Troca : Resposta::Cancelar;
}

} // namespace

TfrmLeituraEquipamentos::TfrmLeituraEquipamentos(RecordFormHost& principal, QWidget* parent)
    : TfrmCadastroPadrao(principal, parent) {
    LeituraRules::Contexto contexto;
    // Called by the rules with the question and its detail, and the answer goes back to them. On a
    // swap the swap group is shown and focus goes to the old counter's final value, the first of
    // the two numbers a swap needs.
    contexto.contadorMenor = [this](const QString& pergunta, const QString& detalhe) {
        const Resposta r = perguntaContadorMenor(this, pergunta, detalhe);
        if (r == Resposta::Troca) {
            gbTroca->show();
            DBEFinal_Anterior->setFocus();
        }
        return r;
    };
    // The rules are made before the combos below, because the lists those combos bind to live
    // inside the rules.
    m_rules = std::make_unique<LeituraEquipamentosRules>(dmTrevant->IBQ_Mov_Equip_Leitura, contexto);
    setObjectName(QStringLiteral("frmLeituraEquipamentos"));
    setWindowTitle(QStringLiteral("Leitura dos Contadores"));
    NomeDataSet = &dmTrevant->IBQ_Mov_Equip_Leitura;
    ListasCliente& listas = m_rules->listas;
    DataSource* dsCliente = fonte(&listas.IBQ_Cliente, "dsCliente", this);
    DataSource* dsSede = fonte(&listas.IBQ_Sede, "dsSede", this);
    DataSource* dsSetor = fonte(&listas.IBQ_Setor, "dsSetor", this);
    // Machines come from the shared lookup module, not from the rules' lists, so this source is
    // not among those detached at close.
    DataSource* dsEquipamento = fonte(&dmLookUp->IBQ_Equipamento, "dsEquipamento", this);
    // Only these three point at datasets owned by the rules; FormClose and the destructor unbind
    // them before the rules go.
    m_fontesDasRegras = {dsCliente, dsSede, dsSetor};

    auto* pagina = new QVBoxLayout(tsFicha);
    auto* dados = new QFormLayout;
    pagina->addLayout(dados);
    DBEdt_leitura = vincula(new DBDateEdit(tsFicha), "DBEdt_leitura", dsPadrao, "DT_LEITURA");
    dados->addRow(QStringLiteral("Data da Leitura"), DBEdt_leitura);
    RxDBLookupCombo3 = combo(tsFicha, "RxDBLookupCombo3", dsPadrao, "ID_EQUIP", dsEquipamento, "ID_EQUIP",
                             "CD_EQUIP", QStringLiteral("<nenhum>"));
    dados->addRow(QStringLiteral("Equipamento"), RxDBLookupCombo3);
    // Code and name are two views of the same ID_CLIENTE field, so choosing in either sets the
    // customer; in the row the name gets three times the code's width.
    RxDBLookupCombo1 = combo(tsFicha, "RxDBLookupCombo1", dsPadrao, "ID_CLIENTE", dsCliente, "ID_PESSOA",
                             "CD_PESSOA", QStringLiteral("<nenhum>"));
    RxDBLookupCombo2 = combo(tsFicha, "RxDBLookupCombo2", dsPadrao, "ID_CLIENTE", dsCliente, "ID_PESSOA",
                             "NM_PESQUISA", QStringLiteral("<nenhum>"));
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(RxDBLookupCombo1, 1);
    cliente->addWidget(RxDBLookupCombo2, 3);
    dados->addRow(QStringLiteral("Cliente"), cliente);
    RxDBLookupCombo4 = comboSede(tsFicha, "RxDBLookupCombo4", dsPadrao, dsSede);
    dados->addRow(QStringLiteral("Sede"), RxDBLookupCombo4);
    RxDBLookupCombo5 = comboSetor(tsFicha, "RxDBLookupCombo5", dsPadrao, dsSetor);
    dados->addRow(QStringLiteral("Setor"), RxDBLookupCombo5);

    auto* contadores = new QGroupBox(QStringLiteral("Contadores"), tsFicha);
    auto* grade = new QGridLayout(contadores);
    // Computed counters are shown, not typed, and are left out of the tab order. The edit is
    // returned so the call nests inside addWidget.
    const auto somenteLeitura = [](DBEdit* e) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // Column 0 holds the row labels, so the headings start at column 1.
    int coluna = 1;
    for (const char* titulo : {"Anterior", "Leitura Atual", "Qtde Produzida"})
        grade->addWidget(new QLabel(QString::fromUtf8(titulo), contadores), 0, coluna++);
    grade->addWidget(new QLabel(QStringLiteral("Contador Digital"), contadores), 1, 0);
    grade->addWidget(
        somenteLeitura(vincula(new DBEdit(contadores), "DBEAnter_Digital", dsPadrao, "NO_ANTER_DIGITAL")), 1,
        1);
    // Only the current counters are typed; the previous counter and the produced quantity beside
    // each are read-only.
    DBEConta_Digital = vincula(new DBEdit(contadores), "DBEConta_Digital", dsPadrao, "NO_CONTA_DIGITAL");
    grade->addWidget(DBEConta_Digital, 1, 2);
    DBEQt_Digital = somenteLeitura(vincula(new DBEdit(contadores), "DBEQt_Digital", dsPadrao, "QT_DIGITAL"));
    grade->addWidget(DBEQt_Digital, 1, 3);
    grade->addWidget(new QLabel(QString::fromUtf8("Contador Analógico"), contadores), 2, 0);
    grade->addWidget(
        somenteLeitura(vincula(new DBEdit(contadores), "DBEAnter_Analogico", dsPadrao, "NO_ANTER_ANALOGICO")),
        2, 1);
    DBEConta_Analogico =
        vincula(new DBEdit(contadores), "DBEConta_Analogico", dsPadrao, "NO_CONTA_ANALOGICO");
    grade->addWidget(DBEConta_Analogico, 2, 2);
    DBEQt_Analogico =
        somenteLeitura(vincula(new DBEdit(contadores), "DBEQt_Analogico", dsPadrao, "QT_ANALOGICO"));
    grade->addWidget(DBEQt_Analogico, 2, 3);
    pagina->addWidget(contadores);

    // Hidden until mostraTroca or a "troca" answer opens it.
    gbTroca = new QGroupBox(QStringLiteral("Troca de contador"), tsFicha);
    gbTroca->setObjectName(QStringLiteral("gbTroca"));
    auto* troca = new QFormLayout(gbTroca);
    DBEFinal_Anterior =
        vincula(new DBEdit(gbTroca), "DBEFinal_Anterior", dsPadrao, "NO_CONTA_FINAL_ANTERIOR");
    troca->addRow(QStringLiteral("Contador final do anterior"), DBEFinal_Anterior);
    DBEInicial_Novo = vincula(new DBEdit(gbTroca), "DBEInicial_Novo", dsPadrao, "NO_CONTA_INICIAL_NOVO");
    troca->addRow(QStringLiteral("Contador inicial do novo"), DBEInicial_Novo);
    gbTroca->hide();
    pagina->addWidget(gbTroca);
    // Both signals are needed: a record change shows a stored swap, and a state change such as a
    // cancel lets mostraTroca hide a group that was opened only for the edit.
    connect(dsPadrao, &DataSource::dataChanged, this, &TfrmLeituraEquipamentos::mostraTroca);
    connect(dsPadrao, &DataSource::stateChanged, this, &TfrmLeituraEquipamentos::mostraTroca);

    auto* resultado = new QFormLayout;
    // The billed quantity stays typeable, unlike the produced quantities.
    DBEQt_Considerada = vincula(new DBEdit(tsFicha), "DBEQt_Considerada", dsPadrao, "QT_CONSIDERADA");
    resultado->addRow(QStringLiteral("Quantidade Considerada"), DBEQt_Considerada);
    resultado->addRow(
        QStringLiteral("Data da Leitura Anterior"),
        somenteLeitura(vincula(new DBDateEdit(tsFicha), "DBEdt_Anterior", dsPadrao, "DT_LEITURA_ANTERIOR")));
    DBERevisao = somenteLeitura(vincula(new DBEdit(tsFicha), "DBERevisao", dsPadrao, "TX_REVISAO"));
    DBERevisao->setStyleSheet(QStringLiteral("color: #a00000;"));
    // The explanation reads from its start; the whole of it is in the tip.
    connect(dsPadrao, &DataSource::dataChanged, DBERevisao, [this] {
        DBERevisao->setCursorPosition(0);
        DBERevisao->setToolTip(DBERevisao->text());
    });
    resultado->addRow(QStringLiteral("A revisar"), DBERevisao);
    pagina->addLayout(resultado);

    BtnAtualizarLeituras = new QPushButton(QStringLiteral("Atualizar Qtdes Produzidas"), tsFicha);
    BtnAtualizarLeituras->setObjectName(QStringLiteral("BtnAtualizarLeituras"));
    connect(BtnAtualizarLeituras, &QPushButton::clicked, this,
            &TfrmLeituraEquipamentos::BtnAtualizarLeiturasClick);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnAtualizarLeituras);
    pagina->addLayout(botoes);
    pagina->addStretch();

    adicionaGrade({{QStringLiteral("DT_LEITURA"), {}},
                   {QStringLiteral("cOrigem"), {}},
                   {QStringLiteral("lkCodEquip"), {}},
                   {QStringLiteral("lkCodCliente"), {}},
                   {QStringLiteral("lkNomeCliente"), {}},
                   {QStringLiteral("lkSede"), {}},
                   {QStringLiteral("lkSetor"), {}},
                   {QStringLiteral("NO_ANTER_DIGITAL"), {}},
                   {QStringLiteral("NO_CONTA_DIGITAL"), {}},
                   {QStringLiteral("QT_DIGITAL"), {}},
                   {QStringLiteral("NO_ANTER_ANALOGICO"), {}},
                   {QStringLiteral("NO_CONTA_ANALOGICO"), {}},
                   {QStringLiteral("QT_ANALOGICO"), {}},
                   {QStringLiteral("DT_LEITURA_ANTERIOR"), {}},
                   {QStringLiteral("QT_CONSIDERADA"), {}}});
    // Wide enough for the list's machine, customer, site and sector beside the counters.
    resize(1000, 560);
}

// Detaches whatever FormClose has not; after a successful close the list is empty and this loop
// does nothing.
TfrmLeituraEquipamentos::~TfrmLeituraEquipamentos() {
    for (DataSource* ds : m_fontesDasRegras)
        ds->setDataset(nullptr);
}

// The machines, the customers' lists and the lookups of the list page: rows added elsewhere
// meanwhile show. The customers the list names come from the shared customer dataset, which the
// customer form may be showing: opened, never moved.
void TfrmLeituraEquipamentos::reabreListas() {
    for (Dataset* ds :
         {&dmLookUp->IBQ_Equipamento, &dmTrevant->IBQ_Cad_End_Pessoa, &dmTrevant->IBQ_Cad_Setor}) {
        ds->close();
        ds->open();
    }
    if (!dmTrevant->IBQ_Pessoas.isActive())
        dmTrevant->IBQ_Pessoas.open();
    m_rules->AbreListas();
}

void TfrmLeituraEquipamentos::FormShow() {
    // Named again before the base FormShow, which runs only after the lists are fresh.
    NomeDataSet = &dmTrevant->IBQ_Mov_Equip_Leitura;
    reabreListas();
    TfrmCadastroPadrao::FormShow();
}

void TfrmLeituraEquipamentos::FormActivate() {
    TfrmCadastroPadrao::FormActivate();
    // Returning to the form refreshes the lists, but not while a reading is being edited and not
    // when the user lacks access.
    if (PermissaoAcesso && !NomeDataSet->isEditing())
        reabreListas();
}

bool TfrmLeituraEquipamentos::FormClose() {
    // If the base refuses the close, the sources and rules stay as they are and the form remains
    // usable.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    // After the base has given the dataset its own handlers back; the controls let go first.
    for (DataSource* ds : m_fontesDasRegras)
        ds->setDataset(nullptr);
    m_fontesDasRegras.clear();
    // Destroying the rules also destroys the lists the three combos read; that is why they are
    // detached just before.
    m_rules.reset();
    return true;
}

// A reading with a swap shows its counters; the user's "troca" opens them on a new one.
void TfrmLeituraEquipamentos::mostraTroca() {
    // The swap group follows the current record and is shown whenever it holds a final counter for
    // the previous board.
    const DatasetBase* ds = dsPadrao->dataset();
    if (!ds || !ds->isActive())
        return;
    const Field* f = ds->findField(QStringLiteral("NO_CONTA_FINAL_ANTERIOR"));
    if (f && !f->isNull())
        gbTroca->show();
    else if (!ds->isEditing())
        gbTroca->hide();
}

void TfrmLeituraEquipamentos::BtnAtualizarLeiturasClick() {
    // Typed values reach the reading first.
    for (DBEdit* e : findChildren<DBEdit*>())
        if (e->hasFocus())
            e->updateRecord();
    try {
        m_rules->AtualizaQuantidades();
    } catch (const Abort&) {
    }
}
