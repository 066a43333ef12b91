/*
 * Lists the readings whose review state is 'P', through a query of its own on the reading
 * dataset's transaction. That query refuses insert, edit and delete, so a reading changes here
 * only through the bar's buttons. Aceitar passes the reading's id to RevisaoLeituras::Aceita and
 * commits, Corrigir hands the reading to the readings form, and Gerar Estimativas runs the
 * estimate for the chosen cycle. After an accept or a return to this form, the query is reopened
 * and the cursor is put back at the same position, which the next reading then fills; after an
 * estimate it is simply reopened.
 */
#include "equipment/gui/TfrmLeiturasRevisar.h"

#include "data/TdmTrevant.h"
#include "dataset/Abort.h"
#include "db/DatabaseError.h"
#include "dialogs/Dialogs.h"
#include "equipment/RevisaoLeituras.h"
#include "equipment/gui/TfrmLeituraEquipamentos.h"
#include "equipment/gui/Vincula.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The billed counter of each reading, as the checks read it.
const char* const kConsulta =
    "select mel.id_equip_leitura, pe.cd_pessoa, pe.nm_pesquisa, eq.cd_equip, mel.dt_leitura, "
    "mel.dt_leitura_anterior, "
    "case when eq.id_mod_contrato = 3 or (eq.id_mod_contrato <> 2 and mel.no_conta_digital is null) "
    "then mel.no_anter_analogico else mel.no_anter_digital end as no_anterior, "
    "case when eq.id_mod_contrato = 3 or (eq.id_mod_contrato <> 2 and mel.no_conta_digital is null) "
    "then mel.no_conta_analogico else mel.no_conta_digital end as no_atual, "
    "case when eq.id_mod_contrato = 3 or (eq.id_mod_contrato <> 2 and mel.no_conta_digital is null) "
    "then mel.qt_analogico else mel.qt_digital end as qt_produzida, "
    "mel.qt_esperada, mel.tp_alerta, mel.tx_revisao, "
    "case mel.tp_origem when 'E' then 'estimada' when 'I' then 'importada' when 'C' then 'coletada' "
    "else 'digitada' end as ds_origem "
    "from mov_equip_leitura mel left join cad_pessoa pe on pe.id_pessoa = mel.id_cliente "
    "left join cad_equip eq on eq.id_equip = mel.id_equip "
    "where mel.st_revisao = 'P' order by mel.dt_leitura, mel.id_equip_leitura";

} // namespace

// The query shares the reading dataset's transaction. Its counter columns take the analog counters
// for contract model 3, the digital ones for model 2, and for any other model the digital ones
// unless the digital counter is null.
TfrmLeiturasRevisar::TfrmLeiturasRevisar(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent),
      IBQ_Revisar(dmTrevant->IBQ_Mov_Equip_Leitura.transaction(), QString::fromLatin1(kConsulta)) {
    setObjectName(QStringLiteral("frmLeiturasRevisar"));
    setWindowTitle(QStringLiteral("Leituras a Revisar"));
    IBQ_Revisar.setName(QStringLiteral("IBQ_Revisar"));
    NomeDataSet = &IBQ_Revisar;
    MostrarTodos = QStringLiteral("S");
    // Only the two buttons change a reading here.
    const auto somenteLeitura = [](DatasetBase&) {
        Dialogs::instance().information(
            QStringLiteral("Use \"Aceitar\" ou \"Corrigir\" para tratar a leitura selecionada."));
        // Throwing Abort after the message cancels the insert, edit or delete.
        throw Abort();
    };
    IBQ_Revisar.beforeInsert = somenteLeitura;
    IBQ_Revisar.beforeEdit = somenteLeitura;
    IBQ_Revisar.beforeDelete = somenteLeitura;

    // Each field is defined on the query with its label and, for counts, the ###,##0 format, then
    // gets a read-only edit on the record page.
    const struct {
        const char* campo;
        const char* rotulo;
        const char* formato;
    } campos[] = {
        {"CD_PESSOA", "Cód.Cliente", nullptr},
        {"NM_PESQUISA", "Nome Cliente", nullptr},
        {"CD_EQUIP", "Equipamento", nullptr},
        {"DT_LEITURA", "Data da Leitura", nullptr},
        {"TX_REVISAO", "Explicação", nullptr},
        {"NO_ANTERIOR", "Contador Anterior", "###,##0"},
        {"NO_ATUAL", "Contador Atual", "###,##0"},
        {"QT_PRODUZIDA", "Produção", "###,##0"},
        {"QT_ESPERADA", "Produção Esperada", "###,##0"},
        {"DT_LEITURA_ANTERIOR", "Dt.Leitura Anterior", nullptr},
        {"TP_ALERTA", "Alertas", nullptr},
        {"DS_ORIGEM", "Origem", nullptr},
        {"ID_EQUIP_LEITURA", "Nº Leitura", nullptr},
    };
    QList<DBGrid::Column> colunas;
    auto* ficha = new QFormLayout(tsFicha);
    for (const auto& c : campos) {
        Field& f = IBQ_Revisar.defineField(QLatin1String(c.campo));
        f.setDisplayLabel(QString::fromUtf8(c.rotulo));
        if (c.formato)
            f.setDisplayFormat(QLatin1String(c.formato));
        // The reading number appears on the record page only, not as a grid column.
        if (QLatin1String(c.campo) != QLatin1String("ID_EQUIP_LEITURA"))
            colunas.append({QLatin1String(c.campo), {}});
        auto* e = vincula(new DBEdit(tsFicha), c.campo, dsPadrao, c.campo);
        e->setReadOnly(true);
        ficha->addRow(QString::fromUtf8(c.rotulo), e);
    }
    DBGrid* grade = adicionaGrade(colunas);
    // Double-clicking a row does what Corrigir does.
    connect(grade, &QAbstractItemView::doubleClicked, this, &TfrmLeiturasRevisar::btnCorrigirClick);

    // The buttons stay in view on both pages.
    auto* barra = new QHBoxLayout;
    // The buttons are parented to the form itself, not to a page. The bar goes at the top of the
    // form's layout when that is a box layout, and is left out otherwise.
    btnAceitar = new QPushButton(QStringLiteral("Aceitar"), this);
    btnAceitar->setObjectName(QStringLiteral("btnAceitar"));
    btnAceitar->setToolTip(QStringLiteral("Mantém a leitura selecionada como está"));
    btnCorrigir = new QPushButton(QStringLiteral("Corrigir"), this);
    btnCorrigir->setObjectName(QStringLiteral("btnCorrigir"));
    btnCorrigir->setToolTip(QStringLiteral("Abre a leitura selecionada na Leitura dos Contadores"));
    // The cycle date starts at today.
    deEstimativa = new QDateEdit(QDate::currentDate(), this);
    deEstimativa->setObjectName(QStringLiteral("deEstimativa"));
    deEstimativa->setCalendarPopup(true);
    deEstimativa->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    btnEstimar = new QPushButton(QStringLiteral("Gerar Estimativas"), this);
    btnEstimar->setObjectName(QStringLiteral("btnEstimar"));
    btnEstimar->setToolTip(
        QString::fromUtf8("Estima a leitura dos equipamentos sem leitura no ciclo que termina na data"));
    barra->addWidget(btnAceitar);
    barra->addWidget(btnCorrigir);
    barra->addStretch();
    barra->addWidget(new QLabel(QString::fromUtf8("Ciclo até"), this));
    barra->addWidget(deEstimativa);
    barra->addWidget(btnEstimar);
    if (auto* layout = qobject_cast<QBoxLayout*>(this->layout()))
        layout->insertLayout(0, barra);
    connect(btnAceitar, &QPushButton::clicked, this, &TfrmLeiturasRevisar::btnAceitarClick);
    connect(btnCorrigir, &QPushButton::clicked, this, &TfrmLeiturasRevisar::btnCorrigirClick);
    connect(btnEstimar, &QPushButton::clicked, this, &TfrmLeiturasRevisar::btnEstimarClick);
    resize(1220, 560);
}

void TfrmLeiturasRevisar::FormShow() {
    TfrmCadastroPadrao::FormShow();
    if (PermissaoAcesso)
        pc->setCurrentIndex(1);
}

// A reading corrected in its form meanwhile leaves the list.
void TfrmLeiturasRevisar::FormActivate() {
    TfrmCadastroPadrao::FormActivate();
    if (PermissaoAcesso && IBQ_Revisar.isActive()) {
        // Position before the reload. Reopening starts at the first row, and moveBy(linha - 1)
        // walks back to the same place: row 5 gives moveBy(4), landing on row 5, which now holds
        // the next reading if the fifth has left the list. Row 0 or 1 stays on the first row.
        const int linha = IBQ_Revisar.recNo();
        recarrega();
        IBQ_Revisar.moveBy(std::max(0, linha - 1));
    }
}

void TfrmLeiturasRevisar::recarrega() {
    IBQ_Revisar.close();
    IBQ_Revisar.open();
}

void TfrmLeiturasRevisar::btnAceitarClick() {
    if (!IBQ_Revisar.isActive() || IBQ_Revisar.isEmpty())
        return;
    // Read from the selected row before the reload moves the cursor.
    const qint64 id = IBQ_Revisar.fieldByName(QStringLiteral("ID_EQUIP_LEITURA")).asInt64();
    Transaction& t = IBQ_Revisar.transaction();
    try {
        const bool aceita = RevisaoLeituras::Aceita(t, id, principal().codusuario);
        // Committed even when nothing was accepted; a retaining commit keeps the transaction, and
        // the query on it, open.
        t.commitRetaining();
        if (!aceita)
            Dialogs::instance().warning(
                QString::fromUtf8("Esta leitura já foi revisada ou alterada por outro usuário."));
    } catch (const DatabaseError&) {
        // On a database error the work is rolled back and the error passed on, and the list is
        // then not reloaded.
        t.rollbackRetaining();
        throw;
    }
    // The next row takes the accepted one's place.
    const int linha = IBQ_Revisar.recNo();
    recarrega();
    IBQ_Revisar.moveBy(std::max(0, linha - 1));
}

void TfrmLeiturasRevisar::btnCorrigirClick() {
    if (!IBQ_Revisar.isActive() || IBQ_Revisar.isEmpty())
        return;
    // The id as text, spliced below into the readings form's query or its search key.
    const QString id = IBQ_Revisar.fieldByName(QStringLiteral("ID_EQUIP_LEITURA")).asString();
    Dataset& leituras = dmTrevant->IBQ_Mov_Equip_Leitura;
    if (QWidget* aberto = principal().formularioAberto(QStringLiteral("frmLeituraEquipamentos"))) {
        // The open form shows this reading alone; "Mostrar todos" brings the rest back.
        if (leituras.isEditing()) {
            // A pending edit blocks the switch: the form is only brought forward so the user can
            // save or cancel it.
            Dialogs::instance().warning(
                QString::fromUtf8("Grave ou cancele a leitura em edição na Leitura dos Contadores."));
            principal().AbreFormulario(QStringLiteral("frmLeituraEquipamentos"));
            return;
        }
        (void)aberto;
        leituras.close();
        leituras.setSql(QStringLiteral("select * from mov_equip_leitura where id_equip_leitura = ") + id +
                        QStringLiteral(" order by id_equip, dt_leitura"));
        leituras.open();
    } else {
        // When the form is not open, the key is left in ProcuraRegistro before the form opens
        // below: the field name and the id, joined by a comma.
        principal().ProcuraRegistro = QStringLiteral("ID_EQUIP_LEITURA,") + id;
    }
    // Both paths open or raise the form and, when it is a readings form, turn it to its first
    // page, which shows the reading.
    if (auto* form = qobject_cast<TfrmLeituraEquipamentos*>(
            principal().AbreFormulario(QStringLiteral("frmLeituraEquipamentos"))))
        form->pc->setCurrentIndex(0);
}

void TfrmLeiturasRevisar::btnEstimarClick() {
    const QDate data = deEstimativa->date();
    Dialogs& dialogs = Dialogs::instance();
    // No is the default answer, so a stray Enter runs nothing.
    if (!dialogs.question(
            QString::fromUtf8("Gerar as leituras estimadas dos equipamentos sem leitura no ciclo "
                              "que termina em %1 ?")
                .arg(data.toString(QStringLiteral("dd/MM/yyyy"))),
            Dialogs::defaultCaption(), Dialogs::Answer::No))
        return;
    // The wait cursor covers only the estimate run and is restored before any message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RevisaoLeituras::ResultadoEstimativa r =
        RevisaoLeituras::Estima(principal().IBTrevant, {data, 0, {}});
    QApplication::restoreOverrideCursor();
    // With a failure text nothing more is reported, and the list is not reloaded.
    if (!r.falha.isEmpty()) {
        dialogs.error(QStringLiteral("Houve um problema durante o processamento.\n") + r.falha);
        return;
    }
    QStringList linhas = r.linhas.mid(0, 30);
    if (r.linhas.size() > 30)
        linhas << QString::fromUtf8("... e mais %1").arg(r.linhas.size() - 30);
    dialogs.information(QString::fromUtf8("%1 leituras estimadas, %2 equipamentos não estimados.\n\n%3")
                            .arg(r.estimadas)
                            .arg(r.recusadas)
                            .arg(linhas.join(u'\n')));
    recarrega();
}
