/*
 * The machine register form. It builds the record page over the shared machine dataset, with
 * lookup combos fed by the rules object's customer lists and by the shared lookup datasets, plus a
 * fixed-value contract group and a network collection group with a test button. The rules object
 * is created with the form over the same dataset and released on close, after the base form has
 * let go. On show, and on each activation outside editing, every list and lookup is reopened so
 * rows added elsewhere appear. The collection test reads this workstation's settings and the row's
 * address, profile and serial, and stores nothing.
 */
#include "equipment/gui/TfrmCadastroEquipamentos.h"

#include "collection/ColetaContadores.h"
#include "collection/ConfiguracaoColeta.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "dialogs/Dialogs.h"
#include "equipment/CadastroEquipamentosRules.h"
#include "equipment/gui/Vincula.h"
#include "framework/dbcontrols/DBDateEdit.h"
#include "framework/dbcontrols/DBEdit.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCadastroEquipamentos::TfrmCadastroEquipamentos(RecordFormHost& principal, QWidget* parent)
    : TfrmCadastroPadrao(principal, parent),
      m_rules(std::make_unique<CadastroEquipamentosRules>(dmTrevant->IBQ_Cad_Equip)) {
    setObjectName(QStringLiteral("frmCadastroEquipamentos"));
    setWindowTitle(QStringLiteral("Cadastro de Equipamentos"));
    NomeDataSet = &dmTrevant->IBQ_Cad_Equip;
    // The customer, site, sector and service lists belong to the rules object, not to the shared
    // data modules.
    ListasCliente& listas = m_rules->listas;
    DataSource* dsCliente = fonte(&listas.IBQ_Cliente, "dsCliente", this);
    DataSource* dsSede = fonte(&listas.IBQ_Sede, "dsSede", this);
    DataSource* dsSetor = fonte(&listas.IBQ_Setor, "dsSetor", this);
    DataSource* dsServico = fonte(&listas.IBQ_Servico, "dsServico", this);
    DataSource* dsModContrato = fonte(&dmLookUp->IBQ_ModContrato, "dsModContrato", this);
    DataSource* dsTipoContrato = fonte(&dmLookUp->IBQ_TipoContrato, "dsTipoContrato", this);
    DataSource* dsNossaEmpresa = fonte(&dmLookUp->IBQ_NossaEmpresa, "dsNossaEmpresa", this);

    auto* pagina = new QVBoxLayout(tsFicha);
    auto* dados = new QFormLayout;
    pagina->addLayout(dados);
    // The machine code is turned to upper case as it is typed.
    auto* codigo = vincula(new DBEdit(tsFicha), "DBEdit1", dsPadrao, "CD_EQUIP");
    codigo->setCharCase(DBEdit::CharCase::Upper);
    dados->addRow(QString::fromUtf8("Código"), codigo);
    dados->addRow(QStringLiteral("Marca"), vincula(new DBEdit(tsFicha), "DBEdit2", dsPadrao, "NM_MARCA"));
    dados->addRow(QStringLiteral("Modelo"), vincula(new DBEdit(tsFicha), "DBEdit3", dsPadrao, "NM_MODELO"));
    dados->addRow(QString::fromUtf8("Nº Série"),
                  vincula(new DBEdit(tsFicha), "DBEdit4", dsPadrao, "NO_SERIE"));

    const QString nenhum = QStringLiteral("<nenhum>");
    const QString nenhuma = QStringLiteral("<nenhuma>");
    // Both combos write the same ID_CLIENTE field, one showing the customer code and the other the
    // search name. Choosing in either one sets the customer the other displays.
    lkCodigoCliente = combo(tsFicha, "lkCodigoCliente", dsPadrao, "ID_CLIENTE", dsCliente, "ID_PESSOA",
                            "CD_PESSOA", nenhum);
    lkNomeCliente = combo(tsFicha, "lkNomeCliente", dsPadrao, "ID_CLIENTE", dsCliente, "ID_PESSOA",
                          "NM_PESQUISA", nenhum);
    dados->addRow(QString::fromUtf8("Código do Cliente"), lkCodigoCliente);
    dados->addRow(QStringLiteral("Nome do Cliente"), lkNomeCliente);
    lkSede = comboSede(tsFicha, "lkSede", dsPadrao, dsSede);
    dados->addRow(QStringLiteral("Sede"), lkSede);
    // Lays a code combo beside its name combo, with the name taking three times the width.
    const auto par = [this](DBLookupComboBox* a, DBLookupComboBox* b) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(a, 1);
        linha->addWidget(b, 3);
        return linha;
    };
    // The code combo lists code then name, and the name combo lists name then code. Both write
    // ID_SETOR_PESSOA, so they always point at the same sector.
    lkCodigoSetor = combo(tsFicha, "lkCodigoSetor", dsPadrao, "ID_SETOR_PESSOA", dsSetor, "ID_SETOR_PESSOA",
                          "CD_SETOR;NM_SETOR", nenhum);
    lkNomeSetor = combo(tsFicha, "lkNomeSetor", dsPadrao, "ID_SETOR_PESSOA", dsSetor, "ID_SETOR_PESSOA",
                        "NM_SETOR;CD_SETOR", nenhum);
    dados->addRow(QStringLiteral("Setor"), par(lkCodigoSetor, lkNomeSetor));
    lkCodigoServico = combo(tsFicha, "lkCodigoServico", dsPadrao, "ID_SERVICO_CLI", dsServico,
                            "ID_SERVICO_CLI", "CD_SERVICO;NM_SERVICO", nenhum);
    lkNomeServico = combo(tsFicha, "lkNomeServico", dsPadrao, "ID_SERVICO_CLI", dsServico, "ID_SERVICO_CLI",
                          "NM_SERVICO;CD_SERVICO", nenhum);
    dados->addRow(QString::fromUtf8("Serviço"), par(lkCodigoServico, lkNomeServico));
    // Bound to ID_MOD_CONTRATO. Its drop-down shows at most six entries before it scrolls.
    lkTipoContador = combo(tsFicha, "lkTipoContador", dsPadrao, "ID_MOD_CONTRATO", dsModContrato,
                           "ID_MOD_CONTRATO", "NM_MOD_CONTRATO", nenhuma);
    lkTipoContador->setMaxVisibleItems(6);
    dados->addRow(QStringLiteral("Tipo de Contador"), lkTipoContador);
    lkTipoContrato = combo(tsFicha, "lkTipoContrato", dsPadrao, "ID_TP_CONTRATO", dsTipoContrato,
                           "ID_TP_CONTRATO", "DS_TP_CONTRATO", nenhuma);
    dados->addRow(QStringLiteral("Tipo de Contrato"), lkTipoContrato);
    lkNossaEmpresa = combo(tsFicha, "lkNossaEmpresa", dsPadrao, "ID_NOSSA_EMPRESA", dsNossaEmpresa,
                           "ID_PESSOA", "NM_PESQUISA", nenhuma);
    dados->addRow(QStringLiteral("Nossa Empresa"), lkNossaEmpresa);
    dados->addRow(QString::fromUtf8("Ciclo de Produção Mensal"),
                  vincula(new DBEdit(tsFicha), "DBEdit5", dsPadrao, "QT_PRODUCAO_MES"));
    dados->addRow(QString::fromUtf8("Custo de Impressão Dentro do CM"),
                  vincula(new DBEdit(tsFicha), "DBEdit6", dsPadrao, "VL_DENTRO_CM"));
    dados->addRow(QString::fromUtf8("Custo de Impressão Acima do CM"),
                  vincula(new DBEdit(tsFicha), "DBEdit7", dsPadrao, "VL_ACIMA_CM"));

    auto* fixo = new QGroupBox(QStringLiteral("Contrato com Valor Fixo"), tsFicha);
    auto* valores = new QFormLayout(fixo);
    valores->addRow(QStringLiteral("Valor Fixo Mensal"),
                    vincula(new DBEdit(fixo), "DBEdit8", dsPadrao, "VL_FIXO_MES"));
    valores->addRow(QString::fromUtf8("Data Ativação"),
                    vincula(new DBDateEdit(fixo), "DBDateEdit1", dsPadrao, "DT_ATIVACAO"));
    valores->addRow(QString::fromUtf8("Data Desativação"),
                    vincula(new DBDateEdit(fixo), "DBDateEdit2", dsPadrao, "DT_DESATIVACAO"));
    pagina->addWidget(fixo);

    // Where the machine answers SNMP and what to read from it; the access is not kept here.
    IBQ_PerfilColeta = std::make_unique<Dataset>(
        dmTrevant->IBQ_Cad_Equip.transaction(),
        QStringLiteral(
            "select nm_perfil_coleta, ds_perfil_coleta from tab_perfil_coleta order by nm_perfil_coleta"));
    // The profile list uses the machine dataset's transaction. It is opened by reabreListas, not
    // by the constructor.
    DataSource* dsPerfilColeta = fonte(IBQ_PerfilColeta.get(), "dsPerfilColeta", this);
    auto* coleta = new QGroupBox(QStringLiteral("Coleta pela Rede"), tsFicha);
    auto* rede = new QFormLayout(coleta);
    auto* endereco = vincula(new DBEdit(coleta), "DBEditEnderecoRede", dsPadrao, "DS_ENDERECO_REDE");
    endereco->setPlaceholderText(QStringLiteral("192.168.0.50 ou impressora.empresa:161"));
    rede->addRow(QString::fromUtf8("Endereço na Rede"), endereco);
    // An empty profile field shows "padrao" instead of the "<nenhum>" text the other combos use.
    lkPerfilColeta = combo(coleta, "lkPerfilColeta", dsPadrao, "NM_PERFIL_COLETA", dsPerfilColeta,
                           "NM_PERFIL_COLETA", "NM_PERFIL_COLETA;DS_PERFIL_COLETA", QStringLiteral("padrao"));
    btnTestarColeta = new QPushButton(QStringLiteral("Testar Coleta"), coleta);
    btnTestarColeta->setObjectName(QStringLiteral("btnTestarColeta"));
    auto* perfil = new QHBoxLayout;
    perfil->addWidget(lkPerfilColeta, 1);
    perfil->addWidget(btnTestarColeta);
    rede->addRow(QStringLiteral("Perfil de Coleta"), perfil);
    connect(btnTestarColeta, &QPushButton::clicked, this, &TfrmCadastroEquipamentos::TestarColetaClick);
    pagina->addWidget(coleta);
    pagina->addStretch();

    // The last three columns let the list page show when each machine was last collected, with
    // what result, and when a collection was last read.
    adicionaGrade({{QStringLiteral("CD_EQUIP"), {}},
                   {QStringLiteral("NM_MARCA"), {}},
                   {QStringLiteral("NM_MODELO"), {}},
                   {QStringLiteral("NO_SERIE"), {}},
                   {QStringLiteral("lkCodCliente"), QString::fromUtf8("Código do Cliente")},
                   {QStringLiteral("lkNomeCliente"), QStringLiteral("Nome do Cliente")},
                   {QStringLiteral("lksede"), QStringLiteral("Sede")},
                   {QStringLiteral("lkCodSetor"), QString::fromUtf8("Código Setor")},
                   {QStringLiteral("lkNomeSetor"), QStringLiteral("Nome Setor")},
                   {QStringLiteral("DT_ULTIMA_COLETA"), QString::fromUtf8("Última Coleta")},
                   {QStringLiteral("TP_ULTIMA_COLETA"), QStringLiteral("Resultado")},
                   {QStringLiteral("DT_ULTIMA_LIDA"), QString::fromUtf8("Última Coleta Lida")}});

    Dataset& eq = dmTrevant->IBQ_Cad_Equip;
    // The monthly cycle shows as a whole number, the per-print costs with eight decimals, and the
    // fixed monthly value with two.
    eq.defineField(QStringLiteral("QT_PRODUCAO_MES")).setDisplayFormat(QStringLiteral("###,##0"));
    for (const char* custo : {"VL_DENTRO_CM", "VL_ACIMA_CM"})
        eq.defineField(QLatin1String(custo)).setDisplayFormat(QStringLiteral("###,##0.00000000"));
    eq.defineField(QStringLiteral("VL_FIXO_MES")).setDisplayFormat(QStringLiteral("###,##0.00"));
    resize(620, 720);
}

void TfrmCadastroEquipamentos::TestarColetaClick() {
    Dataset& eq = dmTrevant->IBQ_Cad_Equip;
    // Surrounding blanks are trimmed first, so an address of only spaces counts as empty and the
    // test stops with a warning.
    const QString endereco = eq.fieldByName(QStringLiteral("DS_ENDERECO_REDE")).asString().trimmed();
    if (endereco.isEmpty()) {
        Dialogs::instance().warning(QString::fromUtf8("Informe o Endereço na Rede do equipamento."));
        return;
    }
    ConfiguracaoColeta configuracao;
    QString erro;
    // The collection settings come from this workstation's default file. A load failure shows the
    // loader's error, and no machine is contacted.
    const QString arquivo = ConfiguracaoColeta::arquivoPadrao();
    if (!configuracao.carrega(arquivo, &erro)) {
        Dialogs::instance().error(erro);
        return;
    }
    // The wait cursor is restored on both paths. The catch restores it before rethrowing, so an
    // exception from the test never leaves the cursor stuck.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ColetaContadores::Teste t;
    try {
        t = ColetaContadores::testa(eq.transaction(), configuracao, endereco,
                                    eq.fieldByName(QStringLiteral("NM_PERFIL_COLETA")).asString(),
                                    eq.fieldByName(QStringLiteral("NO_SERIE")).asString());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    const ColetaContadores::Avaliacao& a = t.avaliacao;
    QString texto;
    // Each line appears only when the test returned that item. The counter uses Brazilian
    // grouping, so 123456 shows as "123.456".
    if (!a.contador.isNull())
        texto += QString::fromUtf8("Contador: %1\n")
                     .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(a.contador.toLongLong()));
    // Units 7 and 8 get the labels written here. Any other value is printed as it came.
    if (!t.unidade.isNull())
        texto += QStringLiteral("Unidade: %1\n")
                     .arg(t.unidade.toInt() == 7   ? QString::fromUtf8("impressões")
                          : t.unidade.toInt() == 8 ? QStringLiteral("folhas")
                                                   : t.unidade.toString());
    if (!a.serie.isEmpty())
        texto += QString::fromUtf8("Nº Série: %1\n").arg(a.serie);
    // A successful read is shown as information. Anything else is a warning, with the details
    // first, a blank line, then the test's message.
    if (a.resultado == ColetaContadores::Resultado::Lida) {
        Dialogs::instance().information(texto + QString::fromUtf8("\nNada foi gravado."));
    } else {
        Dialogs::instance().warning((texto.isEmpty() ? QString() : texto + u'\n') + a.mensagem +
                                    QString::fromUtf8("\n\nNada foi gravado."));
    }
}

TfrmCadastroEquipamentos::~TfrmCadastroEquipamentos() = default;

// The lists of the machine's customer, and the lookups the list page and the combos read; rows
// added elsewhere meanwhile show.
void TfrmCadastroEquipamentos::reabreListas() {
    // Every dataset is closed and opened again, not just refreshed, so rows added from other forms
    // or workstations show. The rules object's own lists are reopened last.
    for (Dataset* ds : {IBQ_PerfilColeta.get(), &dmLookUp->IBQ_TipoContrato, &dmLookUp->IBQ_ModContrato,
                        &dmLookUp->IBQ_NossaEmpresa, &dmLookUp->IBQ_Cliente, &dmTrevant->IBQ_Cad_End_Pessoa,
                        &dmTrevant->IBQ_Cad_Setor}) {
        ds->close();
        ds->open();
    }
    m_rules->AbreListas();
}

void TfrmCadastroEquipamentos::FormShow() {
    // The lists reopen before the base show runs, so the combos hold current rows when the record
    // appears.
    NomeDataSet = &dmTrevant->IBQ_Cad_Equip;
    reabreListas();
    TfrmCadastroPadrao::FormShow();
}

void TfrmCadastroEquipamentos::FormActivate() {
    TfrmCadastroPadrao::FormActivate();
    // Skipped when access was refused, and while the row is being edited.
    if (PermissaoAcesso && !NomeDataSet->isEditing())
        reabreListas();
}

bool TfrmCadastroEquipamentos::FormClose() {
    // A refused close returns before anything is released, so the form stays usable.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    // After the base has given the dataset its own handlers back.
    m_rules.reset();
    return true;
}
