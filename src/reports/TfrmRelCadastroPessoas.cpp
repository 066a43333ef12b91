/*
 * Builds the customer sheet on A4 portrait: a title band with identification and contact fields, a
 * detail band printed once per address row, and a summary with the observations. The three
 * datasets share one `:id_pessoa` parameter. The constructor only lays out elements bound to them,
 * so `prepara` must reopen them with the stored id before the report is prepared. The document
 * labels and the formatted number come from the form's text through `documento`, never from the
 * database.
 */
#include "TfrmRelCadastroPessoas.h"

#include "reports/EnderecoImpressao.h"

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Each column is a scalar subquery that takes the lowest-id contact flagged as main phone, fax,
// e-mail or billing contact. Selecting from `rdb$database` yields exactly one row, so the title
// fields have a row even when the person has no contacts; those columns are then null.
const QString SqlContatos = QStringLiteral(
    "select (select first 1 c.no_fone from cad_contato_pessoa c where c.id_pessoa = :id_pessoa and "
    "c.st_fone_principal = 'S' order by c.id_contato_pessoa) as no_fone, "
    "(select first 1 c.no_fone from cad_contato_pessoa c where c.id_pessoa = :id_pessoa and "
    "c.st_fax_principal = 'S' order by c.id_contato_pessoa) as no_fax, "
    "(select first 1 c.nm_e_mail from cad_contato_pessoa c where c.id_pessoa = :id_pessoa and "
    "c.st_email_principal = 'S' order by c.id_contato_pessoa) as nm_e_mail, "
    "(select first 1 c.nm_contato from cad_contato_pessoa c where c.id_pessoa = :id_pessoa and "
    "c.st_contato_cobranca = 'S' order by c.id_contato_pessoa) as nm_contato "
    "from rdb$database");

// The left join keeps addresses that have no city. Rows are ordered by site code, with the id
// breaking ties, so the address order is stable.
const QString SqlEnderecos = QStringLiteral(
    "select e.nm_logradouro, e.ds_numero, e.ds_complemento, e.nm_bairro, c.nm_cidade, c.sg_estado, "
    "e.no_cep from cad_end_pessoa e left join tab_cidade c on c.id_cidade = e.id_cidade "
    "where e.id_pessoa = :id_pessoa order by e.cd_sede, e.id_end_pessoa");

} // namespace

// Works only on length, not on content. A 14-character text "12345678000195" becomes
// "12.345.678/0001-95", and an 11-character "12345678901" becomes "123.456.789-01". Non-digit
// characters of those lengths are cut the same way.
TfrmRelCadastroPessoas::Documento TfrmRelCadastroPessoas::documento(const QString& n) {
    if (n.size() == 14)
        return {QStringLiteral("CNPJ:"), QStringLiteral("Inscr.Est.:"),
                n.mid(0, 2) + u'.' + n.mid(2, 3) + u'.' + n.mid(5, 3) + u'/' + n.mid(8, 4) + u'-' +
                    n.mid(12, 2)};
    if (n.size() == 11)
        return {QStringLiteral("CPF:"), QStringLiteral("RG:"),
                n.mid(0, 3) + u'.' + n.mid(3, 3) + u'.' + n.mid(6, 3) + u'-' + n.mid(9, 2)};
    // Any other length, including an empty text, is printed unchanged under the generic labels.
    return {QStringLiteral("CNPJ/ CPF:"), QStringLiteral("IE / RG:"), n};
}

TfrmRelCadastroPessoas::TfrmRelCadastroPessoas(Transaction& t, qint64 idPessoa, const DadosFormulario& dados,
                                               const QImage& logo)
    : IBQ_Pessoa(t, QStringLiteral("select * from cad_pessoa where id_pessoa = :id_pessoa")),
      IBQ_Contatos(t, SqlContatos), IBQ_Enderecos(t, SqlEnderecos), m_idPessoa(idPessoa) {
    QuickRep1.title = u8("Relatório do Cadastro de Pessoas");
    QuickRep1.setPage(QPageSize::A4, QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
    // Every x position and width below is measured against this printable width. Elements given `w
    // - x` end at the right margin.
    const double w = QuickRep1.printableSize().width();
    const Documento doc = documento(dados.cnpjCpf);

    report::Band& t1 = QuickRep1.titleBand;
    t1.height = 76;
    // With a null logo, no image element is added. Nothing shifts, because the heading starts at x
    // 50 either way.
    if (!logo.isNull())
        t1.addImage(QRectF(0, 0, 45, 22), logo, Qt::KeepAspectRatio).setName(QStringLiteral("imgLogo"));
    t1.addText(50, 6, QStringLiteral("Cadastro da Pessoa"), w - 50, 16, true).setAlignment(Qt::AlignHCenter);

    const auto rotulo = [&t1](double x, double y, const QString& texto) {
        return &t1.addText(x, y, texto, 0, 9, true);
    };
    rotulo(0, 26, u8("Código:"));
    t1.addField(30, 26, 60, IBQ_Pessoa, QStringLiteral("CD_PESSOA"));
    rotulo(0, 31.5, QStringLiteral("Tipo de Pessoa:"));
    // Only the exact text "F" prints "Pessoa Física"; any other value, including empty, prints
    // "Pessoa Jurídica".
    t1.addText(30, 31.5, dados.tipoPessoa == QLatin1String("F") ? u8("Pessoa Física") : u8("Pessoa Jurídica"),
               80);
    rotulo(0, 37, u8("Razão Social:"));
    t1.addField(30, 37, 95, IBQ_Pessoa, QStringLiteral("NM_PESSOA")).clip = true;
    t1.addField(127, 37, w - 127, IBQ_Pessoa, QStringLiteral("NM_PESQUISA")).clip = true;
    rotulo(0, 42.5, doc.rotuloNumero)->setName(QStringLiteral("lblCNPJCPF"));
    t1.addText(30, 42.5, doc.numero, 60).setName(QStringLiteral("qrlCNPJCPF"));
    rotulo(100, 42.5, doc.rotuloInscricao)->setName(QStringLiteral("lblIERG"));
    t1.addText(125, 42.5, dados.ieRg, w - 125).setName(QStringLiteral("qrlIERG"));

    t1.addText(0, 50, QStringLiteral("FONES E E-MAILS"), 0, 10, true);
    t1.addLine(0, 55, w, 55);
    rotulo(0, 56.5, QStringLiteral("Fone:"));
    t1.addField(12, 56.5, 50, IBQ_Contatos, QStringLiteral("NO_FONE"));
    rotulo(70, 56.5, QStringLiteral("Fax:"));
    t1.addField(80, 56.5, 50, IBQ_Contatos, QStringLiteral("NO_FAX"));
    rotulo(0, 62, QStringLiteral("e-mail:"));
    t1.addField(14, 62, 80, IBQ_Contatos, QStringLiteral("NM_E_MAIL")).clip = true;
    rotulo(100, 62, u8("Contato p/ Cobrança:"));
    t1.addField(136, 62, w - 136, IBQ_Contatos, QStringLiteral("NM_CONTATO")).clip = true;
    t1.addText(0, 69.5, u8("ENDEREÇOS"), 0, 10, true);
    t1.addLine(0, 74.5, w, 74.5);

    // The detail band repeats for each row of `IBQ_Enderecos`, so a customer with no addresses
    // prints only the "ENDEREÇOS" heading.
    report::DataBand& enderecos = QuickRep1.addData(&IBQ_Enderecos, QStringLiteral("QRBandEnderecos"));
    report::Band& d = enderecos.detail;
    d.height = 12;
    const auto campo = [&d, this](double x, double y, double largura, const char* nome) {
        d.addField(x, y, largura, IBQ_Enderecos, QLatin1String(nome)).clip = true;
    };
    d.addText(0, 1, u8("Endereço:"), 0, 9, true);
    campo(18, 1, 100, "NM_LOGRADOURO");
    d.addText(120, 1, u8("Nº"), 0, 9, true);
    campo(126, 1, 20, "DS_NUMERO");
    d.addText(0, 6, u8("Complemento:"), 0, 9, true);
    campo(24, 6, 35, "DS_COMPLEMENTO");
    d.addText(60, 6, QStringLiteral("Bairro:"), 0, 9, true);
    campo(73, 6, 42, "NM_BAIRRO");
    d.addText(148, 1, QStringLiteral("Cidade:"), 0, 9, true);
    campo(161, 1, w - 161, "NM_CIDADE");
    d.addText(116, 6, QStringLiteral("Estado:"), 0, 9, true);
    campo(130, 6, 8, "SG_ESTADO");
    d.addText(148, 6, QStringLiteral("CEP:"), 0, 9, true);
    // An expression is used instead of a plain field so that the CEP of the current row is trimmed
    // and passed through `FormataCEP` each time the band prints.
    d.addExpression(158, 6, 25, [this] {
        return FormataCEP(IBQ_Enderecos.fieldByName(QStringLiteral("NO_CEP")).asString().trimmed());
    });
    d.addLine(0, 11.5, w, 11.5, 0.1).color = Qt::gray;

    report::Band& s = QuickRep1.summary;
    s.height = 14;
    s.addText(0, 3, QStringLiteral("DADOS ADICIONAIS"), 0, 10, true);
    s.addLine(0, 8, w, 8);
    // Word wrap lets long observations run over several lines instead of being cut at the band's
    // width.
    s.addField(0, 9, w, IBQ_Pessoa, QStringLiteral("TX_OBS_PESSOA"))
        .setWordWrap(true)
        .setName(QStringLiteral("memObservacoes"));
}

// Each dataset is closed before its parameter is set, so the reopen uses the id. They are opened
// before `QuickRep1.prepare()` because the bound fields read their current rows during layout.
report::PageModel TfrmRelCadastroPessoas::prepara() {
    for (Dataset* ds : {&IBQ_Pessoa, &IBQ_Contatos, &IBQ_Enderecos}) {
        ds->close();
        ds->setParam(QStringLiteral("id_pessoa"), m_idPessoa);
        ds->open();
    }
    return QuickRep1.prepare();
}
