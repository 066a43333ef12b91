/*
 * Read-only screen listing each machine with a network address, its latest collection attempt and
 * its latest successful one. The constructor builds the result and days filters, the grid and its
 * column labels over a Dataset, and wires every filter change to Atualizar. Atualizar rebuilds the
 * SQL each time: the result captions come from ColetaContadores::descricao through a CASE
 * expression put into kSql, and the chosen filters add clauses with named parameters. It reopens
 * the dataset, starting a transaction only when none is open, and binds the model to it again.
 */
#include "collection/gui/TfrmColetaContadores.h"

#include "collection/ColetaContadores.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "dataset/Field.h"
#include "db/Transaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The machine's latest attempt; its latest stored one.
const char* const kSql =
    "select e.cd_equip, e.nm_marca, e.nm_modelo, e.ds_endereco_rede, e.nm_perfil_coleta, "
    "u.dt_hora_coleta, %1 as ds_resultado, u.no_contador, u.ds_mensagem, "
    "(select first 1 l.dt_hora_coleta from mov_coleta l where l.id_equip = e.id_equip and l.tp_resultado = "
    "'L' "
    "order by l.id_equip desc, l.dt_hora_coleta desc) as dt_ultima_lida "
    "from cad_equip e left join mov_coleta u on u.id_coleta = (select first 1 c.id_coleta from mov_coleta c "
    "where c.id_equip = e.id_equip order by c.id_equip desc, c.dt_hora_coleta desc) "
    "where trim(e.ds_endereco_rede) <> ''";

// The order sets both the combo entries and the CASE branches; a code not listed here shows a null
// caption.
const char kResultados[] = {'L', 'S', 'N', 'M', 'U', 'O', 'E'};

} // namespace

TfrmColetaContadores::TfrmColetaContadores(Transaction& transaction, QWidget* parent)
    : QWidget(parent), m_transaction(transaction), IBQ_Coleta(std::make_unique<Dataset>(transaction)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmColetaContadores"));
    setWindowTitle(QStringLiteral("Coleta de Contadores"));

    cbResultado = new QComboBox(this);
    cbResultado->setObjectName(QStringLiteral("cbResultado"));
    cbResultado->addItem(QStringLiteral("Todos"), QString());
    for (char r : kResultados)
        cbResultado->addItem(ColetaContadores::descricao(r), QString(QChar(r)));
    chkSemColeta = new QCheckBox(QString::fromUtf8("Sem coleta há"), this);
    chkSemColeta->setObjectName(QStringLiteral("chkSemColeta"));
    spDias = new QSpinBox(this);
    spDias->setObjectName(QStringLiteral("spDias"));
    spDias->setRange(1, 3650);
    spDias->setValue(30);
    spDias->setSuffix(QStringLiteral(" dias"));
    btnAtualizar = new QPushButton(QStringLiteral("Atualizar"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    lbTotal = new QLabel(
        QString::fromUtf8("Resultados: L lida e gravada, S sem resposta, N série difere, M contador "
                          "menor (para revisão), U unidade recusada, O OID ausente, E erro."),
        this);

    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grdColeta"));
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setAlternatingRowColors(true);
    grade->verticalHeader()->hide();
    grade->setWordWrap(false);
    grade->horizontalHeader()->setStretchLastSection(true);
    const struct {
        const char* campo;
        const char* rotulo;
    } rotulos[] = {
        {"CD_EQUIP", "Código"},         {"NM_MARCA", "Marca"},
        {"NM_MODELO", "Modelo"},        {"DS_ENDERECO_REDE", "Endereço na Rede"},
        {"NM_PERFIL_COLETA", "Perfil"}, {"DT_HORA_COLETA", "Última Tentativa"},
        {"DS_RESULTADO", "Resultado"},  {"NO_CONTADOR", "Contador Lido"},
        {"DS_MENSAGEM", "Mensagem"},    {"DT_ULTIMA_LIDA", "Última Coleta Lida"},
    };
    for (const auto& r : rotulos)
        IBQ_Coleta->defineField(QLatin1String(r.campo)).setDisplayLabel(QString::fromUtf8(r.rotulo));
    IBQ_Coleta->defineField(QStringLiteral("NO_CONTADOR")).setDisplayFormat(QStringLiteral("###,##0"));
    m_modelo = new DatasetModel(IBQ_Coleta.get(), this);
    grade->setModel(m_modelo);

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Resultado"), this));
    filtros->addWidget(cbResultado);
    filtros->addSpacing(12);
    filtros->addWidget(chkSemColeta);
    filtros->addWidget(spDias);
    filtros->addStretch();
    filtros->addWidget(btnAtualizar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(grade, 1);
    layout->addWidget(lbTotal);

    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmColetaContadores::Atualizar);
    // Each filter change reloads at once; the days spinner reloads only while its checkbox is on,
    // because the days are unused otherwise.
    connect(cbResultado, &QComboBox::currentIndexChanged, this, &TfrmColetaContadores::Atualizar);
    connect(chkSemColeta, &QCheckBox::toggled, this, &TfrmColetaContadores::Atualizar);
    connect(spDias, &QSpinBox::editingFinished, this, [this] {
        if (chkSemColeta->isChecked())
            Atualizar();
    });
    resize(1180, 560);
    // Loads once so the form opens already filled.
    Atualizar();
}

TfrmColetaContadores::~TfrmColetaContadores() = default;

void TfrmColetaContadores::Atualizar() {
    // The result's caption, as the core names it.
    QString caso = QStringLiteral("case u.tp_resultado");
    // Each code adds one branch, e.g. " when 'L' then '<descricao of L>'".
    for (char r : kResultados)
        caso += QStringLiteral(" when '%1' then '%2'").arg(QChar(r), ColetaContadores::descricao(r));
    caso += QStringLiteral(" end");
    QString sql = QString::fromLatin1(kSql).arg(caso);
    const QString resultado = cbResultado->currentData().toString();
    // Filtering on u.tp_resultado drops machines with no attempt at all, whose left-joined columns
    // are null.
    if (!resultado.isEmpty())
        sql += QStringLiteral(" and u.tp_resultado = :resultado");
    // With 30 days, desde is midnight 30 days before today; a machine with any 'L' row since then
    // is hidden, and one never read stays listed.
    if (chkSemColeta->isChecked())
        sql += QStringLiteral(" and not exists (select 1 from mov_coleta l where l.id_equip = e.id_equip and "
                              "l.tp_resultado = 'L' and l.dt_hora_coleta >= :desde)");
    sql += QStringLiteral(" order by e.cd_equip");
    // Closed before the SQL and parameters change, then opened again below.
    IBQ_Coleta->close();
    IBQ_Coleta->setSql(sql);
    if (!resultado.isEmpty())
        IBQ_Coleta->setParam(QStringLiteral("resultado"), resultado);
    if (chkSemColeta->isChecked())
        IBQ_Coleta->setParam(QStringLiteral("desde"),
                             QDateTime(QDate::currentDate().addDays(-spDias->value()), QTime(0, 0)));
    // Uses the open transaction if there is one; otherwise it starts one for the read.
    if (!m_transaction.inTransaction())
        m_transaction.start();
    IBQ_Coleta->open();
    // The model is bound again to the reopened dataset so the grid picks up the new columns and
    // rows.
    m_modelo->setDataset(IBQ_Coleta.get());
    grade->resizeColumnsToContents();
}
