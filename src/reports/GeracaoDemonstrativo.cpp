/*
 * Produces meter-reading statements for one customer or for a batch, and delivers each as a
 * preview, a PDF, or a PDF plus an e-mail request file in the outbox. For a batch, it first picks
 * the customers with readings or billing in the period, then loads each statement and lays out its
 * pages, optionally creating the competence invoices. GeradorDemonstrativos keeps its statements
 * prepared across customers, in a main transaction and a second one for the e-mail lookups. produz
 * rolls the main transaction back on every early exit through Desfaz. Invoices get a transaction
 * of their own that is committed only once the output succeeded. produzDemonstrativos calls produz
 * per customer with silent dialogs and gathers refusals, invoice counts and divergences into one
 * batch whose resumo sums them up.
 */
#include "reports/GeracaoDemonstrativo.h"

#include "billing/GeracaoNotaFiscal.h"
#include "billing/NotaDaCompetencia.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "framework/Progress.h"
#include "framework/VelmoraError.h"
#include "reports/TfrmRelatorioDemonstrativo2.h"
#include "reports/engine/PageRenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>

#include <algorithm>

namespace {

// For the e-mail output the PDFs go to PDF/<PastaDemonstrativos> under the chosen output folder,
// and gravaSaida creates both levels.
const QString PastaPdf = QStringLiteral("PDF");
const QString PastaDemonstrativos = QStringLiteral("Demonstrativo de Leitura de Contadores");

// Keeps the last message of the invoice checks, which speak through a Dialogs of their own.
class UltimaMensagem : public Dialogs {
public:
    explicit UltimaMensagem(Dialogs& destino) : m_destino(destino) {}
    // Records each message before passing it on unchanged, so after the checks texto holds the
    // last one shown, which produz returns as the refusal without warning a second time.
    Answer show(const QString& caption, const QString& text, Icon icon, Buttons buttons,
                Answer defaultButton) override {
        texto = text;
        return m_destino.show(caption, text, icon, buttons, defaultButton);
    }
    QString texto;

private:
    Dialogs& m_destino;
};

// Shows the warning and returns a fresh result that carries only the message, the shape of every
// refusal made before any output.
ResultadoDemonstrativo recusa(Dialogs& dialogs, const QString& mensagem) {
    dialogs.warning(mensagem);
    ResultadoDemonstrativo r;
    r.mensagem = mensagem;
    return r;
}

// The first main e-mail of a person; empty when none.
QString emailPrincipal(Statement& st, int idPessoa) {
    st.setParam(QStringLiteral("id"), idPessoa);
    st.execute();
    // Only the first row is read, so with several main contacts the one of lowest contact id wins.
    // No row and a NULL e-mail both give an empty text.
    const QString email = st.fetch() && !st.isNull(0) ? st.asString(0).trimmed() : QString();
    // Closed so that the same prepared statement can run again for the next person.
    st.close();
    return email;
}

bool criaPasta(const QString& caminho) {
    // mkpath also succeeds when the folder already exists; the isDir check confirms that a folder,
    // not something else, is at the path.
    return QDir().mkpath(caminho) && QFileInfo(caminho).isDir();
}

// A customer refused or failed half-way leaves nothing open for the next one.
class Desfaz {
public:
    explicit Desfaz(Transaction& tr) : m_tr(tr) {}
    ~Desfaz() {
        // Only a transaction still open is rolled back, so one already committed is left alone.
        // Errors of the rollback are swallowed because the destructor may run while an exception
        // unwinds.
        if (m_tr.inTransaction()) {
            try {
                m_tr.rollback();
            } catch (...) {
            }
        }
    }
    Desfaz(const Desfaz&) = delete;
    Desfaz& operator=(const Desfaz&) = delete;

private:
    Transaction& m_tr;
};

// The body the mail sender reads. The office edits it; where it is missing a plain one is written, so
// that a request never names a body file that is not there. Empty when neither exists nor can be made.
QString corpoEmail(const QString& arquivo) {
    // An existing file is used whatever its content, so the office's edits are never overwritten.
    if (QFileInfo(arquivo).isFile())
        return arquivo;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no half-written body.
    QSaveFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        // Written in the system's local encoding, the same one gravaPedidoEmail uses for the
        // request.
        QStringEncoder codigo(QStringConverter::System);
        f.write(
            codigo.encode(QStringLiteral("Prezado cliente,\n\nSegue em anexo o demonstrativo de leitura dos "
                                         "contadores do período.\n\nAtenciosamente,\n")));
        if (f.commit())
            return arquivo;
    }
    return {};
}

} // namespace

QList<ClienteDemonstrativo> clientesDoDemonstrativo(Transaction& tr, int idEmpresa, const QString& cdServico,
                                                    const QString& mesInicial, const QString& mesFinal) {
    // The range starts on the first of the month before the first statement month, because with a
    // closing day that month's period begins in the previous month: "03/2019" gives 01/02/2019.
    const QDate ini =
        QDate::fromString(QStringLiteral("01/") + mesInicial.trimmed(), QStringLiteral("dd/MM/yyyy"))
            .addMonths(-1);
    const QDate fimMes =
        QDate::fromString(QStringLiteral("01/") + mesFinal.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!ini.isValid() || !fimMes.isValid())
        return {};
    // The range ends on the last day of the final month, e.g. "02/2020" gives 29/02/2020, so it
    // covers the period whatever the customer's closing day.
    const QDate fim(fimMes.year(), fimMes.month(), fimMes.daysInMonth());
    // A customer with the service is listed when it has a reading of that service on a machine of
    // the firm in the range, or a billing summary of the service overlapping the range together
    // with any machine of the firm, ordered by customer code.
    Statement st(
        tr,
        QStringLiteral(
            "select pe.id_pessoa, pe.cd_pessoa, sc.id_servico_cli from cad_pessoa pe "
            "inner join cad_servico_cli sc on (sc.id_cliente = pe.id_pessoa and sc.cd_servico = :s) "
            "where exists (select 1 from mov_equip_leitura leit "
            "inner join cad_equip equip on (equip.id_equip = leit.id_equip) "
            "where leit.id_cliente = pe.id_pessoa and leit.id_servico_cli = sc.id_servico_cli "
            "and leit.dt_leitura >= :ini and leit.dt_leitura <= :fim and equip.id_nossa_empresa = :e) "
            "or (exists (select 1 from mov_resumo_fat fat where fat.id_pessoa = pe.id_pessoa "
            "and fat.id_servico_cli = sc.id_servico_cli and fat.dt_final >= :ini and fat.dt_inicial <= :fim) "
            "and exists (select 1 from cad_equip equip where equip.id_cliente = pe.id_pessoa "
            "and equip.id_nossa_empresa = :e)) "
            "order by pe.cd_pessoa"));
    st.setParam(QStringLiteral("s"), cdServico.trimmed());
    st.setParam(QStringLiteral("ini"), ini);
    st.setParam(QStringLiteral("fim"), fim);
    st.setParam(QStringLiteral("e"), idEmpresa);
    st.execute();
    QList<ClienteDemonstrativo> l;
    while (st.fetch())
        l.append(
            {static_cast<int>(st.asInt64(0)), st.asString(1).trimmed(), static_cast<int>(st.asInt64(2))});
    return l;
}

LoteDemonstrativos produzDemonstrativos(Connection& connection, PedidoDemonstrativo pedido,
                                        const QList<ClienteDemonstrativo>& clientes, const QString& cdServico,
                                        bool todos, Progress* progresso,
                                        const std::function<void(int, int, const QString&)>& aCada) {
    // The messages are the summary's, not shown one by one.
    class Silencio : public Dialogs {
    public:
        // Nothing is shown: every question takes the effective default button, and the batch
        // learns of problems through each result's mensagem.
        Answer show(const QString&, const QString&, Icon, Buttons buttons, Answer defaultButton) override {
            return effectiveDefault(buttons, defaultButton);
        }
    } silencio;
    LoteDemonstrativos lote;
    if (progresso) {
        // The bar counts customers; each is marked before its turn, so the value shows how many
        // are done, and it is set to the maximum after the last.
        progresso->setRange(0, static_cast<int>(clientes.size()));
        progresso->setValue(0);
    }
    GeradorDemonstrativos gerador(connection);
    for (int i = 0; i < clientes.size(); ++i) {
        const ClienteDemonstrativo& c = clientes[i];
        if (aCada)
            aCada(i, static_cast<int>(clientes.size()), c.codigo);
        if (progresso)
            progresso->setValue(i);
        // A customer without the service in its price table is refused before any database work.
        if (c.idServicoCli == 0) {
            lote.recusas << c.codigo +
                                QStringLiteral(": o serviço %1 não está na tabela de preços do cliente.")
                                    .arg(cdServico.trimmed());
            continue;
        }
        // pedido is the batch's own copy, taken by value, so replacing the customer per turn never
        // reaches the caller's request.
        pedido.parametros.idCliente = c.id;
        pedido.parametros.idServicoCli = c.idServicoCli;
        ResultadoDemonstrativo r;
        // Only these two exception types become a refusal; any other ends the whole batch.
        try {
            r = gerador.produz(silencio, pedido);
        } catch (const VelmoraError& e) {
            r.mensagem = e.message();
        } catch (const DatabaseError& e) {
            r.mensagem = e.message();
        }
        // Invoice counts and divergences are gathered even for customers skipped just below.
        lote.notas += r.notas;
        for (const QString& n : r.notasExistentes)
            lote.notasExistentes << c.codigo + QStringLiteral(": ") + n;
        for (const QString& d : r.divergencias)
            lote.divergencias << c.codigo + QStringLiteral(": ") + d;
        if (todos && r.semLeituras)
            continue;
        // Written to file already: thousands of customers' pages are not kept in memory.
        r.paginas.reset();
        // Written results are kept under the customer code, and the rest go to the refusals with
        // the code prefixed.
        if (r.ok)
            lote.gravados.append({c.codigo, r});
        else
            lote.recusas << c.codigo + QStringLiteral(": ") + r.mensagem;
    }
    if (progresso)
        progresso->setValue(progresso->maximum());
    return lote;
}

QString LoteDemonstrativos::resumo() const {
    // The line about existing invoices is added only when there are some, each entry being one
    // competence of one customer.
    return QStringLiteral("%1 demonstrativo(s) gravado(s), %2 recusado(s), %3 nota(s) fiscal(is) gerada(s).")
               .arg(gravados.size())
               .arg(recusas.size())
               .arg(notas) +
           (notasExistentes.isEmpty()
                ? QString()
                : QStringLiteral("\n%1 nota(s) fiscal(is) já existia(m) para a competência e não foi(ram) "
                                 "gerada(s) novamente.")
                      .arg(notasExistentes.size()));
}

QString avisoNotasExistentes(const QStringList& competencias) {
    // The wording is singular for one competence and plural otherwise, the list joined by commas:
    // ["11/2026", "12/2026"] reads "11/2026, 12/2026".
    return competencias.size() == 1
               ? QString::fromUtf8("A nota fiscal da competência %1 já havia sido gerada e não foi gerada "
                                   "novamente.")
                     .arg(competencias.first())
               : QString::fromUtf8("As notas fiscais das competências %1 já haviam sido geradas e não foram "
                                   "geradas novamente.")
                     .arg(competencias.join(QStringLiteral(", ")));
}

namespace {

// Other_Control covers tab, line feed, carriage return and the other control characters; the two
// separators are the Unicode line and paragraph separators.
bool quebraLinha(QChar c) {
    const QChar::Category k = c.category();
    return k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
}

} // namespace

QString emUmaLinha(const QString& texto) {
    // Each break becomes a space in place, then the ends are trimmed: "Rua A\nCentro\n" gives "Rua
    // A Centro".
    QString s = texto;
    for (QChar& c : s)
        if (quebraLinha(c))
            c = u' ';
    return s.trimmed();
}

QString nomeDeArquivo(const QString& texto) {
    QString s = emUmaLinha(texto);
    // Characters that Windows forbids in file names become hyphens, e.g. "A/B" gives "A-B".
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        s.replace(c, u'-');
    return s;
}

QString assuntoDemonstrativo(const QString& codigo, const QString& nome,
                             const PeriodoDemonstrativo& periodo) {
    // The subject is also the base of the file names in gravaSaida. A period with an invalid date
    // prints that date as empty text.
    return QStringLiteral("Demonstrativo de Leitura dos Contadores - ") + codigo.trimmed() +
           QStringLiteral(" - ") + nome.trimmed() + QStringLiteral(" - ") +
           periodo.inicial.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" a ") +
           periodo.final.toString(QStringLiteral("dd-MM-yyyy"));
}

bool gravaPedidoEmail(const QString& arquivo, const QString& de, const QString& para, const QString& cco,
                      const QString& assunto, const QString& corpo, const QString& anexo, QString* erro) {
    // A path cannot be mended without pointing elsewhere: one that would break its line is refused.
    for (const QString& caminho : {corpo, anexo}) {
        // Both paths are checked before anything is written, so a refused request leaves no file
        // behind.
        if (std::any_of(caminho.cbegin(), caminho.cend(), quebraLinha)) {
            if (erro)
                *erro =
                    QString::fromUtf8("O caminho %1 contém uma quebra de linha ou um caractere de controle "
                                      "e não pode constar do pedido de e-mail.")
                        .arg(emUmaLinha(caminho));
            return false;
        }
    }
    // The request appears whole or not at all; a previous file of the same name is replaced only
    // on commit.
    QSaveFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QStringEncoder codigo(QStringConverter::System);
        // One line per field, whatever the register holds: a line break in a name or an address
        // would add lines (recipients) of its own to the request.
        f.write(codigo.encode(
            QStringLiteral("De: %1\nPara: %2\nCco: %3\nAssunto: %4\nCorpo: %5\nAnexo: %6\n")
                .arg(emUmaLinha(de), emUmaLinha(para), emUmaLinha(cco), emUmaLinha(assunto), corpo, anexo)));
        if (f.commit())
            return true;
    }
    // erro is optional; with a null pointer only false is returned.
    if (erro)
        *erro = QStringLiteral("Não foi possível gravar o pedido de e-mail %1: %2")
                    .arg(QDir::toNativeSeparators(arquivo), f.errorString());
    return false;
}

// tr is declared before the statement and the reader prepared in it, and leitura before email,
// because members are built in this order and destroyed in reverse, so each statement goes before
// its transaction. leitura is a second, read-committed transaction used for the e-mail lookups
// after tr is committed.
struct GeradorDemonstrativos::Consultas {
    explicit Consultas(Connection& c)
        : connection(c), tr(c),
          cliente(tr,
                  QStringLiteral("select no_dia_fecha, tp_contrato from cad_pessoa where id_pessoa = :id")),
          leitor(tr), leitura(c, {"read", "read_committed", "rec_version", "nowait"}),
          email(leitura,
                QStringLiteral("select ccp.nm_e_mail from cad_contato_pessoa ccp where ccp.id_pessoa = :id "
                               "and ccp.st_email_principal = 'S' order by ccp.id_contato_pessoa")) {}

    Connection& connection;
    Transaction tr;
    Statement cliente;
    LeitorDemonstrativo leitor;
    Transaction leitura;
    Statement email;
};

GeradorDemonstrativos::GeradorDemonstrativos(Connection& connection)
    : m_consultas(std::make_unique<Consultas>(connection)) {}

GeradorDemonstrativos::~GeradorDemonstrativos() = default;

ResultadoDemonstrativo produzDemonstrativo(Connection& connection, Dialogs& dialogs,
                                           const PedidoDemonstrativo& pedido) {
    // A one-off run: the statements are prepared for this call and dropped after it.
    return GeradorDemonstrativos(connection).produz(dialogs, pedido);
}

ResultadoDemonstrativo GeradorDemonstrativos::produz(Dialogs& dialogs, const PedidoDemonstrativo& pedido) {
    Connection& connection = m_consultas->connection;
    const ParametrosDemonstrativo& p = pedido.parametros;
    // Missing selections are refused before the transaction is started.
    if (p.idEmpresa <= 0)
        return recusa(dialogs, QStringLiteral("Selecione a Nossa Empresa."));
    if (p.idCliente <= 0)
        return recusa(dialogs, QStringLiteral("Selecione um cliente."));
    if (p.idServicoCli <= 0)
        return recusa(dialogs, QStringLiteral("Selecione um serviço."));

    Transaction& tr = m_consultas->tr;
    // Declared before start so that every return below, and any exception, rolls back the open
    // transaction; after the commit further down it does nothing.
    const Desfaz desfaz(tr);
    tr.start();
    int diaFecha = 0;
    QString tipo;
    {
        Statement& st = m_consultas->cliente;
        st.setParam(QStringLiteral("id"), p.idCliente);
        st.execute();
        // An unknown customer id gets the same refusal as none selected.
        if (!st.fetch())
            return recusa(dialogs, QStringLiteral("Selecione um cliente."));
        // A NULL closing day becomes 0, and that value is what the period functions receive.
        diaFecha = st.isNull(0) ? 0 : static_cast<int>(st.asInt64(0));
        tipo = st.isNull(1) ? QString() : st.asString(1).trimmed();
        st.close();
    }
    // A month that does not make a day is as good as no month.
    if (!diaInicialDemonstrativo(p.mesInicial, diaFecha).isValid())
        return recusa(dialogs, QStringLiteral("Selecione um Mês/Ano Inicial."));
    if (!diaFinalDemonstrativo(p.mesFinal, diaFecha).isValid())
        return recusa(dialogs, QStringLiteral("Selecione um Mês/Ano Final."));

    // The invoice checks run only when invoices are asked for, and before the contract type check.
    // Their message was already shown through ultima, so it is only copied into the result.
    if (pedido.gerarNotas) {
        UltimaMensagem ultima(dialogs);
        if (!ValidaServicoPadraoCliente(tr, p.idCliente, ultima) ||
            !ValidaNaturezaOperacaoCliente(tr, p.idCliente, ultima)) {
            ResultadoDemonstrativo r;
            r.mensagem = ultima.texto;
            return r;
        }
    }
    // Only "M" and "A" go on; a blank or any other type stops before the statement is read.
    if (tipo != QLatin1String("M") && tipo != QLatin1String("A"))
        return recusa(dialogs,
                      QStringLiteral("Informe o Tipo de Contrato do Cliente no Cadastro de Cliente."));

    // Read with the reader's statements prepared in tr. The commit ends the read before the layout
    // and invoices, so tr is not held open while pages are prepared.
    const Demonstrativo d = m_consultas->leitor.carrega(p);
    tr.commit();
    if (d.competencias.isEmpty()) {
        ResultadoDemonstrativo r = recusa(dialogs, QStringLiteral("Nenhum registro encontrado !"));
        r.semLeituras = true;
        return r;
    }

    ResultadoDemonstrativo r;
    // The divergences are only stored in the result here; nothing is shown.
    r.divergencias = divergenciasFaturamento(d);
    {
        std::unique_ptr<TfrmRelatorioDemonstrativo2> layout;
        // An annual contract gets the annual layout, and both are driven through the same base
        // pointer.
        if (d.anual())
            layout = std::make_unique<TfrmRelatorioDemonstravivoAnual>(d, pedido.nomeSistema);
        else
            layout = std::make_unique<TfrmRelatorioDemonstrativo2>(d, pedido.nomeSistema);
        // A clock given in the request replaces the layout's own.
        if (pedido.relogio)
            layout->qr.clock = pedido.relogio;
        // The pages go into a shared model, so they outlive the layout destroyed at the end of
        // this block.
        r.paginas = std::make_shared<report::PageModel>(layout->prepara());
    }
    // The invoices of the run, once per competence, before anything is shown: a preview that
    // repaints or prints never creates them again. Each is made at most once whatever is asked again
    // (a second run reuses it), and for a file output it is committed only with the files: a
    // statement that could not be written leaves no invoice.
    std::unique_ptr<Transaction> notas;
    if (pedido.gerarNotas) {
        // A transaction of its own, since tr is already committed and the invoices must wait for
        // the output's result.
        notas = std::make_unique<Transaction>(connection);
        notas->start();
        for (const CompetenciaDemonstrativo& c : d.competencias) {
            const NotaDaCompetencia n =
                GeraNotaDaCompetencia(*notas, p.idEmpresa, p.idCliente, p.idServicoCli, {c.mes, c.ano},
                                      c.texto, valorNotaFiscal(c));
            // A competence whose invoice already existed is listed by its text, and a new one only
            // adds to the count.
            if (n.existente)
                r.notasExistentes << c.texto;
            else
                ++r.notas;
        }
        // Called after the invoices are made and before the output, while their transaction is
        // still open.
        if (pedido.aposNotas)
            pedido.aposNotas();
    }
    // gravaSaida takes r by value and returns it with its outcome, ok, mensagem and the file paths
    // filled as far as they got.
    ResultadoDemonstrativo fim = gravaSaida(pedido, d, r, dialogs);
    if (notas) {
        // With the invoices undone, the counts are cleared too, so the result reports none made
        // while still holding the pages and any PDF.
        if (!fim.ok) {
            notas->rollback();
            fim.notas = 0;
            fim.notasExistentes.clear();
            return fim;
        }
        notas->commit();
        // The notice comes only after the commit; in a batch the silent dialogs swallow it, and
        // the summary reports these instead.
        if (!fim.notasExistentes.isEmpty())
            dialogs.information(avisoNotasExistentes(fim.notasExistentes));
    }
    return fim;
}

ResultadoDemonstrativo GeradorDemonstrativos::gravaSaida(const PedidoDemonstrativo& pedido,
                                                         const Demonstrativo& d, ResultadoDemonstrativo r,
                                                         Dialogs& dialogs) {
    // A failure from here on keeps in the result what was already made (pages, PDF).
    const auto avisa = [&](const QString& mensagem) {
        dialogs.warning(mensagem);
        r.mensagem = mensagem;
        return r;
    };
    // Writing failures are shown as errors and setup problems (folders, addresses) as warnings
    // through avisa; neither sets ok.
    const auto falha = [&](const QString& erro) {
        dialogs.error(erro);
        r.mensagem = erro;
        return r;
    };
    const ParametrosDemonstrativo& p = pedido.parametros;

    // Preview: the prepared pages are the whole result and nothing is written.
    if (pedido.saida == SaidaDemonstrativo::Visualizar) {
        r.ok = true;
        return r;
    }
    if (pedido.saida == SaidaDemonstrativo::Pdf) {
        QString erro;
        // r.pdf is set only after the file is written to the path from the request.
        if (!report::PageRenderer(*r.paginas).writePdf(pedido.arquivoPdf, &erro))
            return falha(erro);
        r.pdf = pedido.arquivoPdf;
        r.ok = true;
        return r;
    }

    // E-mail: the PDF in its folder, then the request file in the outbox.
    const QString assunto = assuntoDemonstrativo(d.cdCliente, d.nmCliente, d.periodo);
    // One customer's statements of several services, or of one service from two firms, must not
    // overwrite each other's files.
    const QString arquivo =
        nomeDeArquivo(assunto + QStringLiteral(" - ") + d.cdServico +
                      (d.variasEmpresas ? QStringLiteral(" - ") + d.cdEmpresa : QString()));
    // The folders are made level by level, output/PDF and then its subfolder, and a failure names
    // the folder that could not be made.
    const QDir saida(pedido.pastaSaida);
    const QString pastaPdf = saida.filePath(PastaPdf + u'/' + PastaDemonstrativos);
    for (const QString& pasta : {saida.filePath(PastaPdf), pastaPdf})
        if (!criaPasta(pasta))
            return avisa(QStringLiteral("Não pode ser Criado o Diretório ") +
                         QDir::toNativeSeparators(pasta));
    // E.g. "Demonstrativo de Leitura dos Contadores - 123 - CLIENTE - 21-02-2019 a 20-03-2019 -
    // 07.pdf", with the firm code added when there are several firms.
    const QString pdf = QDir(pastaPdf).filePath(arquivo + QStringLiteral(".pdf"));
    QString erro;
    if (!report::PageRenderer(*r.paginas).writePdf(pdf, &erro))
        return falha(erro);
    r.pdf = pdf;

    // The addresses are read in the second transaction because tr was committed in produz; Desfaz
    // rolls it back if a lookup throws.
    Transaction& leitura = m_consultas->leitura;
    const Desfaz desfazLeitura(leitura);
    leitura.start();
    const QString deEmpresa = emailPrincipal(m_consultas->email, p.idEmpresa);
    const QString paraCliente = emailPrincipal(m_consultas->email, p.idCliente);
    leitura.commit();
    // The customer's missing address is reported before the firm's, and either way the PDF stays
    // written and in r.pdf.
    if (paraCliente.isEmpty())
        return avisa(QStringLiteral("Não foi possível enviar o email para o cliente. Informe o email "
                                    "principal do cliente no cadastro do cliente."));
    if (deEmpresa.isEmpty())
        return avisa(QStringLiteral("Não foi possível enviar o email para o cliente. Informe o email "
                                    "principal da Nossa Empresa no cadastro da Empresa."));
    const QString caixa = saida.filePath(QStringLiteral("Email/Caixa de Saída"));
    if (!criaPasta(caixa))
        return avisa(QStringLiteral("Não pode ser Criado o Diretório ") + QDir::toNativeSeparators(caixa));
    // Never a request whose attachment is missing.
    if (!QFileInfo::exists(pdf))
        return falha(QStringLiteral("O arquivo %1 não foi encontrado.").arg(QDir::toNativeSeparators(pdf)));
    const QString cfe = QDir(caixa).filePath(arquivo + QStringLiteral(".cfe"));
    // The body path is empty when the file neither exists nor can be made, and the request then
    // carries an empty Corpo line.
    const QString corpo =
        corpoEmail(saida.filePath(QStringLiteral("Email/Demonstrativo de Leitura dos Contadores.txt")));
    // The firm's address is both the sender and the blind copy, so the firm receives each
    // statement it sends.
    if (!gravaPedidoEmail(cfe, deEmpresa, paraCliente, deEmpresa, assunto,
                          corpo.isEmpty() ? QString() : QDir::toNativeSeparators(corpo),
                          QDir::toNativeSeparators(pdf), &erro))
        return falha(erro);
    // r.cfe is set only once the request file is committed.
    r.cfe = cfe;
    r.ok = true;
    return r;
}
