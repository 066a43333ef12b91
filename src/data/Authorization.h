#pragma once

#include <QList>
#include <QString>

class Transaction;

// A control of a form as the catalogue of forms and components sees it. The gui collects these
// from a widget tree (ComponentCatalog); core never looks at widgets.
struct FormComponent {
    QString name;      // the component name, the key of every check
    QString className; // "TBitBtn" and "TSpeedButton" are registered, anything else is not
    QString caption;
    QString hint; // taken when the caption is empty or "..."
};

struct FormDescription {
    QString name; // e.g. "frmCadastroPessoas"
    QString caption;
    // Registry forms (direct descendants of TfrmCadastroPadrao) also get the five grant points.
    bool registryForm = false;
    QList<FormComponent> components; // in the form's component order
};

// What a registry form's grant points allow the logged-in group to do on it.
struct GrantPoints {
    bool incluir = true;
    bool alterar = true;
    bool excluir = true;
    bool bGerarExcel = true;
};

// Group-based, component-grained access control and the catalogue of forms and components it rests
// on. Every statement runs in the shared transaction; names and captions are bound as parameters.
// Messages go through Dialogs::instance().
class Authorization {
public:
    static constexpr int grupoAdministrador = 1;   // passes every check
    static constexpr int usuarioAdministrador = 1; // cannot be deleted
    static constexpr int usuarioCatalogo = -2;     // registry forms write themselves into the catalogue

    // The grant points of a registry form, in the order they are registered.
    static constexpr const char* cpfIncluir = "cpfIncluir";
    static constexpr const char* cpfAlterar = "cpfAlterar";
    static constexpr const char* cpfExcluir = "cpfExcluir";
    static constexpr const char* cpfConsulta = "cpfConsulta";
    static constexpr const char* cpfExportaExcel = "cpfExportaExcel";

    enum class FormKind { Registry, ParameterDialog };

    Authorization(Transaction& transaction, int grupousuario, int codusuario);

    Transaction& transaction() const { return m_tr; }
    int grupousuario() const { return m_grupo; }
    int codusuario() const { return m_usuario; }
    bool isAdministrator() const { return m_grupo == grupoAdministrador; }

    // May the user open the form? Group 1 always; others when the group holds a grant on any of
    // the form's components. A refusal shows "Usuário sem permissão para acessar " + caption.
    bool VerificaPermissoes(const QString& formName, const QString& caption);
    // The group holds at least one grant on the form (ST_ATIVO is not looked at).
    bool VerificaUsuario(const QString& formName);
    // May the group use this component (button or grant point) of the form? Group 1 always.
    bool EstadoBotao(const QString& formName, const QString& componentName);
    // The four grant points that drive a registry form's toolbar; all true for group 1.
    GrantPoints grantPoints(const QString& formName);

    // Whether an allowed form of this kind writes itself into the catalogue when activated:
    // registry forms only for the catalogue user, parameter dialogs for everyone but user 1.
    bool shouldRegister(FormKind kind) const;

    // Whether the catalogue already lists the form with every button it has now (and, for a
    // registry form, its grant points), so that an administrator can grant all of them.
    bool catalogado(const FormDescription& form);
    // Writes the form and its buttons into the catalogue. The caller (the main window) hides its
    // control panel first.
    void IncluiObjetos(const FormDescription& form);
    // Inserts or updates the form's row; returns its ID_FORM.
    qint64 RegistraFormulario(const FormDescription& form);
    // Marks the form's components gone, registers the buttons it has now (and the grant points of a
    // registry form), then sweeps what is still marked gone. The form must be registered.
    void RegistraComponentes(const FormDescription& form);

    // The text without any "&" or "'".
    static QString RetiraCaracteresEspeciais(const QString& text);
    // What a component is registered with: its trimmed caption, or its trimmed hint when the
    // caption is empty or "..."; empty when it has neither (then it is not registered). Not cleaned.
    static QString componentCaption(const FormComponent& component);
    static bool isRegisteredClass(const QString& className);

private:
    qint64 formId(const QString& formName);
    void registerGrantPoints(qint64 idForm);

    Transaction& m_tr;
    int m_grupo;
    int m_usuario;
};
