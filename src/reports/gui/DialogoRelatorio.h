#pragma once

#include "dataset/DataSource.h"
#include "dataset/Dataset.h"
#include "framework/gui/TfrmParametroRelatorio.h"
#include "reports/engine/PageModel.h"
#include "shell/gui/WithMainWindow.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DBLookupComboBox;
class QGridLayout;

// What the report dialogs share on top of the parameter dialog: their own lists on the main
// connection (re-opened when the dialog becomes active, so new rows show), lookup combos over
// them, date and month fields laid out in rows, and the preview of the report.
class DialogoRelatorio : public WithMainWindow<TfrmParametroRelatorio> {
    Q_OBJECT
public:
    DialogoRelatorio(TfrmMenuPrincipal& principal, const QString& nome, const QString& titulo);

    // How a laid-out report is shown; tests replace it. `modal`: returns when the preview closes.
    using Apresentacao = std::function<void(QWidget* parent, report::PageModel model, bool modal)>;
    static void setApresentacao(Apresentacao apresentacao);
    static void mostra(QWidget* parent, report::PageModel model, bool modal);

    // The system's name for the report footers: the login window's caption.
    QString nomeSistema() const;
    // The key a combo shows; none for its empty entry.
    static std::optional<qint64> chave(const DBLookupComboBox* combo);
    // "Nenhum registro encontrado !" and similar: a warning with the system's caption.
    static void aviso(const QString& texto);

protected:
    // A list of the dialog's own, opened on activation.
    DataSource* lista(const QString& sql);
    DBLookupComboBox* combo(const char* nome, DataSource* lista, const QString& chave, const QString& exibe,
                            const QString& vazio);
    // A date edit on today plus `dias`, put back there each time the dialog is shown.
    QDateEdit* data(const char* nome, int dias = 0);
    // Two combos over one list (code and name): choosing in either shows the same row in the other.
    void emPar(DBLookupComboBox* a, DBLookupComboBox* b);
    // The lists most reports offer: representatives and customers ("<Todos>" for all).
    DBLookupComboBox* comboRepresentante(const char* nome);
    DBLookupComboBox* comboCliente(const char* nome);
    // A row "caption [first] até [last]" of two date edits.
    void periodo(const QString& rotulo, QWidget* inicial, QWidget* final);
    // A month field "MM/YYYY" (blank positions as spaces).
    QLineEdit* mes(const char* nome);
    // The month field rewritten as "MM/YYYY"; when it is no month, "Selecione um mês/ano válido."
    // and the focus on it.
    bool validaMes(QLineEdit* campo);
    // A row: the caption, then the widgets (a text between them is a label).
    void linha(const QString& rotulo, const QList<QWidget*>& widgets);
    QLabel* rotulo(const QString& texto);

    void FormShow() override;
    void FormActivate() override;

    QGridLayout* m_grade;

private:
    std::vector<std::unique_ptr<Dataset>> m_listas;
    std::vector<std::pair<QDateEdit*, int>> m_datas;
    int m_linhas = 0;
};
