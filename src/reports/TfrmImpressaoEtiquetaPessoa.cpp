/*
 * Lays address labels out on letter sheets of two columns by ten rows, twenty per sheet, starting
 * at a chosen position so that a partly used sheet can be printed on. posicao turns a position
 * into line tops and left edges, and etiqueta places one address's five lines there. One
 * constructor puts a single label on the title band; the other spreads a list over as many
 * sheet-high bands as it needs. enderecosEtiquetas reads the client addresses for such a list.
 */
#include "TfrmImpressaoEtiquetaPessoa.h"

#include "db/Statement.h"
#include "db/Transaction.h"

namespace {

constexpr double Fonte = 9;

// Line tops of each row of labels, as the sheets were measured.
constexpr double Topos[10][5] = {
    {2.6, 7.5, 12.3, 16.8, 21.2},        {27.8, 31.8, 36.6, 41.5, 46.3},
    {54.2, 58.2, 63.1, 67.9, 72.8},      {78.9, 82.9, 86.9, 91.3, 95.7},
    {105.8, 109.8, 113.8, 118.2, 122.6}, {131.0, 134.9, 138.9, 143.3, 147.7},
    {156.1, 160.1, 164.0, 168.5, 172.9}, {181.2, 185.2, 189.2, 193.6, 198.0},
    {206.4, 210.3, 214.3, 218.7, 223.1}, {231.5, 235.5, 239.4, 243.9, 248.3},
};

} // namespace

// Positions 0 to 9 are the left column, top to bottom, and 10 to 19 the right column; any other
// value falls back to 0. For example, 13 gives row 3's tops and the right column's edges 113.8 and
// 122.1.
TfrmImpressaoEtiquetaPessoa::Posicao TfrmImpressaoEtiquetaPessoa::posicao(int saltar) {
    if (saltar < 0 || saltar > 19)
        saltar = 0;
    Posicao p{};
    const int linha = saltar % 10;
    for (int i = 0; i < 5; ++i)
        p.topos[i] = Topos[linha][i];
    // Position 0 alone sits slightly further left than the rest of the left column.
    if (saltar == 0) {
        p.esquerda = 6.2;
        p.esquerdaContato = 14.6;
    } else if (saltar < 10) {
        p.esquerda = 7.1;
        p.esquerdaContato = 15.4;
    } else {
        p.esquerda = 113.8;
        p.esquerdaContato = 122.1;
    }
    return p;
}

namespace {

void folhaCarta(report::Report& r) {
    r.title = QStringLiteral("Impressão de Etiqueta");
    // Letter sheets: 12.7 mm + 10 rows of 25.4 mm + 12.7 mm down, 215.9 mm across.
    r.setCustomPage(QSizeF(215.9, 279.4), QMarginsF(3.77, 12.7, 3.77, 12.7));
}

} // namespace

void TfrmImpressaoEtiquetaPessoa::etiqueta(report::Band& b, const EnderecoImpressao& e, int slot) {
    const Posicao p = posicao(slot);
    const bool contato = e.temContato();
    // The labels are 101.6 mm wide: what is longer is cut at the label's edge.
    const auto linha = [&](double esquerda, double topo, const QString& texto, const char* nome) {
        report::Element& el = b.addText(esquerda, topo, texto, 94, Fonte);
        el.clip = true;
        el.setName(QLatin1String(nome));
    };
    linha(p.esquerda, p.topos[0], e.nome, "lblNome");
    // Without a contact, the A/C and contact elements are still added, but with empty text.
    linha(p.esquerda, p.topos[1], contato ? QStringLiteral("A/C:") : QString(), "lblAC");
    // The contact starts after "A/C:" at its own left edge, with width 0 and no clipping, unlike
    // the lines drawn by `linha`.
    b.addText(p.esquerdaContato, p.topos[1], contato ? e.contato : QString(), 0, Fonte)
        .setName(QStringLiteral("lblContato"));
    linha(p.esquerda, p.topos[2], e.linhaLogradouro(), "lblLogradouro");
    linha(p.esquerda, p.topos[3], e.linhaBairro(), "lblBairro");
    linha(p.esquerda, p.topos[4], e.linhaCidadeEtiqueta(), "lblCidade");
}

TfrmImpressaoEtiquetaPessoa::TfrmImpressaoEtiquetaPessoa(const EnderecoImpressao& e, int saltar) {
    folhaCarta(QuickRep1);
    report::Band& b = QuickRep1.titleBand;
    // The band spans the whole printable height, so the label's absolute line tops fall inside it.
    b.height = QuickRep1.printableSize().height();
    etiqueta(b, e, saltar);
}

TfrmImpressaoEtiquetaPessoa::TfrmImpressaoEtiquetaPessoa(const QList<EnderecoImpressao>& enderecos,
                                                         int saltar) {
    folhaCarta(QuickRep1);
    const double altura = QuickRep1.printableSize().height();
    // An out-of-range start falls back to position 0, as posicao also does.
    int slot = saltar >= 0 && saltar <= 19 ? saltar : 0;
    report::Band* folha = nullptr;
    for (const EnderecoImpressao& e : enderecos) {
        // A new sheet-high band starts with the first address and again whenever position 19 has
        // been used, and every band after the first begins a new page. Starting at 18 with three
        // addresses puts two labels on the first sheet and the third at position 0 of the second.
        if (!folha || slot > 19) {
            report::DataBand& d = QuickRep1.addData(nullptr, QStringLiteral("Folha"));
            d.detail.height = altura;
            d.detail.newPageBefore = folha != nullptr;
            folha = &d.detail;
            if (slot > 19)
                slot = 0;
        }
        etiqueta(*folha, e, slot++);
    }
}

// The subquery picks each client's single address: the correspondence one (st_corresp = 'S') if
// there is one, else the lowest id. The inner join drops clients with no address.
QList<EnderecoImpressao> enderecosEtiquetas(Transaction& tr, const FiltroEtiquetas& f) {
    QString sql = QStringLiteral(
        "select pe.nm_pessoa, e.nm_logradouro, e.ds_numero, e.ds_complemento, e.nm_bairro, c.nm_cidade, "
        "c.sg_estado, e.no_cep from cad_pessoa pe "
        "inner join cad_end_pessoa e on (e.id_end_pessoa = (select first 1 e2.id_end_pessoa "
        "from cad_end_pessoa e2 where e2.id_pessoa = pe.id_pessoa "
        "order by case when e2.st_corresp = 'S' then 0 else 1 end, e2.id_end_pessoa)) "
        "left join tab_cidade c on (c.id_cidade = e.id_cidade) where pe.ct_cliente = 'S'");
    // Each filter adds its condition here and binds its value below only when set, so the two
    // blocks must stay paired.
    if (f.situacao)
        sql += QStringLiteral(" and pe.id_st_cliente = :situacao");
    if (f.representante)
        sql += QStringLiteral(" and pe.id_representante = :representante");
    if (f.cidade)
        sql += QStringLiteral(" and e.id_cidade = :cidade");
    sql += QStringLiteral(" order by pe.nm_pesquisa, pe.id_pessoa");
    Statement st(tr, sql);
    if (f.situacao)
        st.setParam(QStringLiteral("situacao"), *f.situacao);
    if (f.representante)
        st.setParam(QStringLiteral("representante"), *f.representante);
    if (f.cidade)
        st.setParam(QStringLiteral("cidade"), *f.cidade);
    st.execute();
    QList<EnderecoImpressao> l;
    // Null columns become empty text, and all others are trimmed.
    const auto texto = [&st](int i) { return st.isNull(i) ? QString() : st.asString(i).trimmed(); };
    while (st.fetch())
        l.append({texto(0), QString(), texto(1), texto(2), texto(3), texto(4), texto(5), texto(6), texto(7)});
    return l;
}
