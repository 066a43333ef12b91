/*
 * Builds a dialog that asks for a file name and, on "Gerar Arquivo", hands the dataset and the
 * given columns to SpreadsheetExport. The export writes under pastaPrograma while it drives the
 * progress bar and the "Aguarde" label. When a path comes back, the dialog reports the row count
 * and the path and offers to open the file's folder through the replaceable abrePasta callback.
 * The static colunasGrade derives such a column list from a grid's header and model.
 */
#include "framework/gui/TfrmParametroExcel.h"

#include "dataset/DatasetModel.h"
#include "dialogs/Dialogs.h"
#include "framework/ProgramFolders.h"
#include "framework/gui/BarraProgresso.h"

#include <QAbstractProxyModel>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

TfrmParametroExcel::TfrmParametroExcel(Dataset& dataset, QList<SpreadsheetColumn> columns, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      pastaPrograma(ProgramFolders::outputFolder()), m_dataset(dataset), m_columns(std::move(columns)) {
    setObjectName(QStringLiteral("frmParametroExcel"));
    setWindowTitle(QStringLiteral("Exporta Dados para o Excel"));
    // Public and replaceable; btnGerarArquivoClick calls it only when it is set.
    abrePasta = [](const QString& pasta) { QDesktopServices::openUrl(QUrl::fromLocalFile(pasta)); };

    auto* label = new QLabel(QStringLiteral("Nome do Arquivo"), this);
    mskNomeArquivo = new QLineEdit(this);
    mskNomeArquivo->setObjectName(QStringLiteral("mskNomeArquivo"));
    mskNomeArquivo->setMinimumWidth(320);
    label->setBuddy(mskNomeArquivo);

    // The gauge and the waiting label stay hidden until GeraArquivo's visibility callback shows
    // them.
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->hide();
    lblAguarde = new QLabel(QStringLiteral("Aguarde ..."), this);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->hide();
    btnGerarArquivo = new QPushButton(QStringLiteral("Gerar Arquivo"), this);
    btnGerarArquivo->setObjectName(QStringLiteral("btnGerarArquivo"));
    BitBtn1 = new QPushButton(QStringLiteral("Fechar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    btnGerarArquivo->setDefault(true);
    connect(btnGerarArquivo, &QPushButton::clicked, this, &TfrmParametroExcel::btnGerarArquivoClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* nome = new QVBoxLayout;
    nome->addWidget(label);
    nome->addWidget(mskNomeArquivo);
    auto* painel = new QHBoxLayout;
    painel->addWidget(lblAguarde);
    painel->addWidget(Gauge1, 1);
    painel->addStretch();
    painel->addWidget(btnGerarArquivo);
    painel->addWidget(BitBtn1);

    auto* main = new QVBoxLayout(this);
    main->addLayout(nome);
    main->addLayout(painel);
}

// Peels off every proxy layer down to the source model. If the bottom model is not a DatasetModel,
// the list comes back empty.
QList<SpreadsheetColumn> TfrmParametroExcel::colunasGrade(const QTableView& grid) {
    QList<SpreadsheetColumn> columns;
    // Grids may put a column-keeping proxy (own titles, say) over the dataset's model.
    const QAbstractItemModel* view = grid.model();
    const QAbstractItemModel* inner = view;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(inner))
        inner = proxy->sourceModel();
    const auto* model = qobject_cast<const DatasetModel*>(inner);
    if (!model)
        return columns;
    const QHeaderView* header = grid.horizontalHeader();
    // Walks visual positions, so columns come out in the order the user sees. For example, with
    // the visual order 2, 0, 1 and logical column 0 hidden, the result is the field of column 2
    // followed by the field of column 1.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        const Field* field = model->fieldAt(c);
        if (grid.isColumnHidden(c) || !field)
            continue;
        // The title comes from the outer model, so a proxy's own title wins. The field comes from
        // the source model at the same column number, which holds only while proxies keep column
        // numbering.
        columns.append({view->headerData(c, Qt::Horizontal).toString(), field->fieldName()});
    }
    return columns;
}

// A fresh export is built on every click from the current name. The row count is copied even when
// no path comes back, and an empty path ends the click without a message.
void TfrmParametroExcel::btnGerarArquivoClick() {
    SpreadsheetExport exportacao(m_dataset, m_columns);
    BarraProgresso gauge(Gauge1);
    const QString path =
        exportacao.GeraArquivo(pastaPrograma, mskNomeArquivo->text(), gauge, [this](bool visible) {
            lblAguarde->setVisible(visible);
            Gauge1->setVisible(visible);
        });
    iQtdeRegistros = exportacao.iQtdeRegistros;
    if (path.isEmpty())
        return;
    // Where the file went, whether or not the desktop has a program for spreadsheets.
    const QString pasta = QFileInfo(path).absolutePath();
    const QString texto =
        QStringLiteral("Arquivo gerado com %1 registro(s):\n%2\n\nDeseja abrir a pasta do arquivo?")
            .arg(iQtdeRegistros)
            .arg(QDir::toNativeSeparators(path));
    // Yes is the default answer, and only Yes opens the folder.
    const Dialogs::Answer resposta =
        Dialogs::instance().show(Dialogs::defaultCaption(), texto, Dialogs::Icon::Information,
                                 Dialogs::Button::Yes | Dialogs::Button::No, Dialogs::Answer::Yes);
    if (resposta == Dialogs::Answer::Yes && abrePasta)
        abrePasta(pasta);
}
