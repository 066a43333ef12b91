/*
 * Edits the three limits the reading checks use. They are read into the spin boxes on each show
 * and written back when Gravar is clicked, both times through the main window's transaction.
 */
#include "equipment/gui/TfrmParametros.h"

#include "db/DatabaseError.h"
#include "dialogs/Dialogs.h"
#include "equipment/VerificacaoLeitura.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmParametros::TfrmParametros(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmParametros"));
    setWindowTitle(QString::fromUtf8("Parâmetros"));
    // The base form's confirm button becomes Gravar and is connected below to btnConfirmarClick.
    btnConfirmar->setText(QStringLiteral("&Gravar"));
    auto* layout = new QVBoxLayout(pnlParametros);
    auto* grupo = new QGroupBox(QStringLiteral("Leituras dos Contadores"), pnlParametros);
    auto* campos = new QFormLayout(grupo);
    // Each box gets its range and suffix, so values outside the range cannot be entered.
    const auto spin = [&](const char* nome, int minimo, int maximo, const char* sufixo) {
        auto* s = new QSpinBox(grupo);
        s->setObjectName(QLatin1String(nome));
        s->setRange(minimo, maximo);
        s->setSuffix(QString::fromUtf8(sufixo));
        return s;
    };
    seTolerancia = spin("seTolerancia", 1, 1000, " %");
    seTolerancia->setToolTip(QString::fromUtf8(
        "Produção acima ou abaixo da esperada por mais que isto deixa a leitura a revisar"));
    campos->addRow(QString::fromUtf8("Tolerância da produção esperada"), seTolerancia);
    seMinimo = spin("seMinimo", 0, 10000000, QString::fromUtf8(" cópias/mês").toUtf8().constData());
    seMinimo->setToolTip(QString::fromUtf8("Equipamentos que produzem menos que isto não são verificados"));
    campos->addRow(QString::fromUtf8("Volume mínimo verificado"), seMinimo);
    // The value 0 shows "não verificar" instead of a number and is saved as 0.
    seRepeticoes = spin("seRepeticoes", 0, 24, "");
    seRepeticoes->setSpecialValueText(QString::fromUtf8("não verificar"));
    seRepeticoes->setToolTip(
        QString::fromUtf8("Um contador igual ao de tantas leituras anteriores deixa a leitura a revisar"));
    campos->addRow(QString::fromUtf8("Leituras com o mesmo contador"), seRepeticoes);
    layout->addWidget(grupo);
    layout->addStretch();
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmParametros::btnConfirmarClick);
    resize(460, 220);
}

void TfrmParametros::FormShow() {
    TfrmParametroRelatorio::FormShow();
    // Without access the boxes keep their starting values, which setRange leaves at 1, 0 and 0.
    if (!PermissaoAcesso)
        return;
    Transaction& t = principal().IBTransaction;
    const LimitesVerificacao l = LimitesVerificacao::le(t);
    seTolerancia->setValue(l.tolerancia);
    seMinimo->setValue(l.minimoMensal);
    seRepeticoes->setValue(l.repeticoes);
}

void TfrmParametros::btnConfirmarClick() {
    LimitesVerificacao l;
    l.tolerancia = seTolerancia->value();
    l.minimoMensal = seMinimo->value();
    l.repeticoes = seRepeticoes->value();
    Transaction& t = principal().IBTransaction;
    try {
        l.grava(t);
        // The limits are saved and committed together. On a database error the write is rolled
        // back and the error passed on, so the success message shows only after a commit.
        t.commitRetaining();
    } catch (const DatabaseError&) {
        t.rollbackRetaining();
        throw;
    }
    Dialogs::instance().information(QString::fromUtf8("Parâmetros gravados."));
}
