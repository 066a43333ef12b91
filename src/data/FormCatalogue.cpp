/*
 * Holds the program's forms and their buttons as fixed data and moves it into the permission
 * catalogue. Small builders turn literal names and captions into FormComponent and FormDescription
 * values, and formulariosDoPrograma assembles the full list. registraFormularios writes that list,
 * and dicaDoComponente indexes it for hints. ondeFica answers from its own table of where the
 * customer form's buttons sit, while concedeFormulario reads a form's components back from the
 * catalogue tables to add them to a group's grants. Names are read as Latin-1; captions and hints
 * are read as UTF-8.
 */
#include "data/FormCatalogue.h"

#include "data/AuthorizationCatalogue.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QHash>

namespace FormCatalogue {

namespace {

// A TBitBtn with the given caption. The hint defaults to empty, and dicaDoComponente leaves out
// components whose hint is empty.
FormComponent botao(const char* name, const char* caption, const char* hint = "") {
    return {QString::fromLatin1(name), QStringLiteral("TBitBtn"), QString::fromUtf8(caption),
            QString::fromUtf8(hint)};
}

// The record navigator's buttons (the customer form's addresses have one).
QList<FormComponent> navegador() {
    // Name, caption and hint for each button. Captions are symbols written as escapes; the words
    // are in the hints.
    const char* const botoes[][3] = {
        {"btnFirst", "|\u25c0", "Primeiro registro"},
        {"btnPrior", "\u25c0", "Registro anterior"},
        {"btnNext", "\u25b6", "Pr\u00f3ximo registro"},
        {"btnLast", "\u25b6|", "\u00daltimo registro"},
        {"btnInsert", "+", "Inserir registro"},
        {"btnDelete", "\u2212", "Excluir registro"},
        {"btnEdit", "\u25b2", "Editar registro"},
        {"btnPost", "\u2714", "Gravar altera\u00e7\u00f5es"},
        {"btnCancel", "\u2716", "Cancelar altera\u00e7\u00f5es"},
        {"btnRefresh", "\u21bb", "Atualizar dados"},
    };
    QList<FormComponent> out;
    // These ten become TSpeedButton components in this order. ondeFica keeps its own list of the
    // same names, so a rename here must be repeated there.
    for (const auto& b : botoes)
        out.append({QString::fromLatin1(b[0]), QStringLiteral("TSpeedButton"), QString::fromUtf8(b[1]),
                    QString::fromUtf8(b[2])});
    return out;
}

// Passes true as the description's third field, where simples and parametros pass false;
// components are optional.
FormDescription registro(const char* name, const char* caption, QList<FormComponent> components = {}) {
    return {QString::fromLatin1(name), QString::fromUtf8(caption), true, std::move(components)};
}

// A form with no components at all.
FormDescription simples(const char* name, const char* caption) {
    return {QString::fromLatin1(name), QString::fromUtf8(caption), false, {}};
}

// A process or report parameter dialog: its confirm and close buttons.
FormDescription parametros(const char* name, const char* caption, const char* confirmar) {
    // Exactly two buttons, btnConfirmar with the given caption and btnFechar, neither with a hint.
    return {QString::fromLatin1(name),
            QString::fromUtf8(caption),
            false,
            {botao("btnConfirmar", confirmar), botao("btnFechar", "Fechar")}};
}

} // namespace

// Built anew on each call. The customer form gets its own buttons followed by the navigator's ten;
// every other form gets only the buttons written beside it.
QList<FormDescription> formulariosDoPrograma() {
    return {
        registro(
            "frmCadastroPessoas", "Cadastro de Clientes",
            QList<FormComponent>{
                botao("btnEnviarEmail", "Enviar e-mail"),
                botao("btnFonesContatos", "Alterar", "Alterar o fone ou e-mail selecionado"),
                botao("BtnContato", "Incluir", "Incluir um fone ou e-mail"),
                botao("BtnExcluiContato", "Excluir", "Excluir o fone ou e-mail selecionado"),
                botao("btnEnderecos", "Alterar a Classificação", "Classificação do Local"),
                botao("BtnEndereco", "Incluir"),
                botao("BtnExcluirEndereco", "Excluir"),
                botao("BtnOcorrencias", "Consultar Ocorrências"),
                botao("BtnIncluirOcorrencia", "Nova Ocorrência", "Incluir uma nova Ocorrência da Pessoa"),
                botao("btnSetores", "Setores da Empresa"),
                botao("btnPrecos", "Tabela de Preços"),
                botao("btnIncluirContatoRepresentante", "Incluir", "Incluir um novo contato"),
                botao("btnAlterarContatoRepresentante", "Alterar", "Alterar o contato selecionado"),
                botao("btnExcluirContatoRepresentante", "Excluir", "Excluir o contato selecionado"),
                botao("btnIncluirFornecedor", "+", "Incluir um novo fornecedor"),
                botao("btnIncluirTipoContrato", "+", "Incluir um novo tipo de contrato"),
                botao("btnIncluirEquipamento", "Incluir", "Incluir um novo equipamento"),
                botao("btnAlterarEquipamento", "Alterar", "Alterar o equipamento selecionado"),
                botao("btnExcluirEquipamento", "Excluir", "Excluir o equipamento selecionado"),
                botao("btnIncluirSituacao", "+", "Incluir uma nova situação"),
                botao("btnIncluirEquipamentoProp", "Incluir", "Incluir um novo equipamento"),
                botao("btnAlterarEquipamentoProp", "Alterar", "Alterar o equipamento selecionado"),
                botao("btnExcluirEquipamentoProp", "Excluir", "Excluir o equipamento selecionado"),
                botao("btnCadastro", "Imprimir Cadastro"),
                botao("Btn_ImprimirEtiqueta", "Imprimir Etiqueta"),
                botao("btnImprimeEnvelope", "Imprimir Envelope")} +
                navegador()),
        registro("frmCadastroEnderecoPessoas", "Endereços"),
        registro("frmCadastroFonesContatos", "Fones e E_mails"),
        registro("frmCadastroSetoresEmpresa", "Setores"),
        registro("frmContatosRepresentante", "Contatos do Representante"),
        registro("frmTipoContato", "Tipos de Contato"),
        registro("frmTipoContrato", "Tabela do tipo de Contrato"),
        registro("frmSituacaoCliente", "Situações de Cliente"),
        registro("frmCadastroServicos", "Serviços"),
        registro("frmCadastroRepresentantes", "Cadastro de Representantes"),
        registro("frmCadastroFornecedor", "Tabela do Fornecedor"),
        registro("frmEquipamento", "Equipamentos Instalados"),
        registro("frmEquipamentoProp", "Equipamentos Propostos"),
        registro("frmAgendaTarefas", "Agenda de Tarefas"),
        registro("frmRegistroOcorrencias", "Registro de Ocorrências",
                 {botao("BtnMesmaPessoa", "Mesma Pessoa"), botao("BtnHoje", "Hoje"),
                  botao("BtnUltimos7", "Últimos 7 Dias"), botao("BtnUltimos30", "Últimos 30 Dias"),
                  botao("BtnMesmoUsuario", "Mesmo Usuário"), botao("BtnAvisosAlerta", "Avisos de Alerta")}),
        registro("frmCadastroEquipamentos", "Cadastro de Equipamentos",
                 {botao("btnTestarColeta", "Testar Coleta")}),
        simples("frmColetaContadores", "Coleta de Contadores"),
        registro("frmCadastroTabelaPrecos", "Tabela de Preços - ",
                 {botao("btnImprimir", "Imprimir Tabela de Preços")}),
        registro("frmCadastroRequisicoes", "Lançamento de Requisições",
                 {botao("bttPesquisa", "Pesquisar Requisições Abertas")}),
        registro("frmLeituraEquipamentos", "Leitura dos Contadores",
                 {botao("BtnAtualizarLeituras", "Atualizar Qtdes Produzidas")}),
        registro("frmLeiturasRevisar", "Leituras a Revisar"),
        parametros("frmParametros", "Parâmetros", "Gravar"),
        parametros("frmFechamentoRequisicoes", "Fechamento das Requisições", "Confirmar"),
        parametros("frmCancelamentoRequisicoes", "Cancelamento do Fechamento", "Confirmar"),
        parametros("frmFaturamentoServicos", "Faturamento dos Serviços", "Confirmar"),
        parametros("frmCancelamentoFaturamento", "Cancelamento do Faturamento", "Confirmar"),
        parametros("frmParRelDemonstrativo", "Demonstrativo de Leitura de Contadores", "Imprimir"),
        parametros("frmParRelServicosAoCliente", "Relatório de Serviços Prestados ao Cliente", "Confirmar"),
        parametros("frmParRelServicosPorSemana", "Relatório de Serviços Prestados por Semana", "Confirmar"),
        parametros("frmParRelResumoProducao", "Relatório de Resumo da Produção", "Imprimir"),
        parametros("frmParRelClienteProspectado", "Relatório de Clientes Prospectados", "Imprimir"),
        parametros("frmParRelContatoRepresentante", "Relatório de Contato do Representante", "Imprimir"),
        parametros("frmParRelContratoConcorrente", "Relatório dos Contrato dos Concorrentes", "Imprimir"),
        parametros("frmParRelContratoFixo", "Relatório de Contratos com Valor Fixo", "Imprimir"),
        parametros("frmRelRenovContrato", "Relatório de Renovação de Contratos", "Imprimir"),
        simples("frmUsuarios", "Usuários"),
        simples("frmGruposUsuarios", "Grupos de Usuários"),
        simples("frmPermissoes", "Permissões de Acesso"),
    };
}

// Any component whose name starts with cpf is placed on the toolbar, whatever the form. After that
// only the customer form has places, so every other form answers empty.
QString ondeFica(const QString& formName, const QString& componentName) {
    if (componentName.startsWith(QLatin1String("cpf")))
        return QStringLiteral("Barra de ferramentas");
    if (formName != QLatin1String("frmCadastroPessoas"))
        return {};
    // The customer form's pages and groups.
    static const QHash<QString, QString> lugares = [] {
        // Page and group paths, with › between page and group, as the screen shows them.
        const char* const fones = "Dados Gerais › Fones e E-Mail para Contato";
        const char* const enderecos = "Dados Gerais › Endereços";
        const char* const rodape = "Dados Gerais › Botões do rodapé";
        const char* const repr = "Contatos › Contatos do Representante";
        const char* const atual = "Cenário Atual";
        const char* const instalados = "Cenário Atual › Equipamentos Instalados";
        const char* const proposto = "Cenário Proposto";
        const char* const propostos = "Cenário Proposto › Equipamentos Propostos";
        const std::pair<const char*, const char*> itens[] = {
            {"btnEnviarEmail", fones},
            {"btnFonesContatos", fones},
            {"BtnContato", fones},
            {"BtnExcluiContato", fones},
            {"btnEnderecos", enderecos},
            {"BtnEndereco", enderecos},
            {"BtnExcluirEndereco", enderecos},
            {"BtnOcorrencias", rodape},
            {"BtnIncluirOcorrencia", rodape},
            {"btnSetores", rodape},
            {"btnPrecos", rodape},
            {"btnCadastro", rodape},
            {"Btn_ImprimirEtiqueta", rodape},
            {"btnImprimeEnvelope", rodape},
            {"btnIncluirContatoRepresentante", repr},
            {"btnAlterarContatoRepresentante", repr},
            {"btnExcluirContatoRepresentante", repr},
            {"btnIncluirFornecedor", atual},
            {"btnIncluirTipoContrato", atual},
            {"btnIncluirEquipamento", instalados},
            {"btnAlterarEquipamento", instalados},
            {"btnExcluirEquipamento", instalados},
            {"btnIncluirSituacao", proposto},
            {"btnIncluirEquipamentoProp", propostos},
            {"btnAlterarEquipamentoProp", propostos},
            {"btnExcluirEquipamentoProp", propostos},
        };
        // Each listed button maps to its path; a customer-form component not listed comes back
        // empty from value().
        QHash<QString, QString> h;
        for (const auto& [nome, lugar] : itens)
            h.insert(QString::fromLatin1(nome), QString::fromUtf8(lugar));
        // The navigator's buttons sit on the addresses page; these names must match the ones
        // navegador produces.
        for (const char* nome : {"btnFirst", "btnPrior", "btnNext", "btnLast", "btnInsert", "btnDelete",
                                 "btnEdit", "btnPost", "btnCancel", "btnRefresh"})
            h.insert(QString::fromLatin1(nome), QString::fromUtf8("Dados Gerais › Endereços (navegador)"));
        return h;
    }();
    return lugares.value(componentName);
}

QString dicaDoComponente(const QString& formName, const QString& componentName) {
    // Built once, on first use, from the whole form list. Keys join form and component names with
    // a slash, such as frmCadastroPessoas/BtnContato, and only components with a hint are stored.
    static const QHash<QString, QString> dicas = [] {
        QHash<QString, QString> h;
        for (const FormDescription& f : formulariosDoPrograma())
            for (const FormComponent& c : f.components)
                if (!c.hint.isEmpty())
                    h.insert(f.name + u'/' + c.name, c.hint);
        return h;
    }();
    // Unknown pairs, and components without a hint, yield an empty string.
    return dicas.value(formName + u'/' + componentName);
}

// Every form goes through one Authorization object opened as the administrators' group and the
// catalogue user, with one IncluiObjetos call per form, in list order.
void registraFormularios(Transaction& transaction, const QList<FormDescription>& forms) {
    // The catalogue user: registration as the program does it, grant points included.
    Authorization auth(transaction, Authorization::grupoAdministrador, Authorization::usuarioCatalogo);
    for (const FormDescription& form : forms)
        auth.IncluiObjetos(form);
}

void concedeFormulario(Transaction& transaction, int group, const QString& formName,
                       const QStringList& exceto) {
    // Lists every component the catalogue holds for the form with that name. A form not yet
    // registered gives no rows, and the group's grants are then written back unchanged.
    Statement componentes(transaction,
                          QStringLiteral("select sc.id_componente, sc.nm_componente from sis_componente sc"
                                         " join sis_formulario sf on sf.id_form = sc.id_form"
                                         " where sf.nm_form = :nm_form"));
    componentes.setParam(QStringLiteral("nm_form"), formName);
    componentes.execute();
    AuthorizationCatalogue catalogue(transaction);
    // Starts from what the group already holds, so the result is a union: nothing is taken away,
    // and components already granted stay granted.
    QSet<qint64> grants = catalogue.grants(group);
    // exceto is matched against component names exactly, with case, as QStringList::contains does
    // by default.
    while (componentes.fetch())
        if (!exceto.contains(componentes.asString(1)))
            grants.insert(componentes.asInt64(0));
    // The component query is closed once its rows are read and before the grants are written
    // through the same transaction.
    componentes.close();
    catalogue.setGrants(group, grants);
}

} // namespace FormCatalogue
