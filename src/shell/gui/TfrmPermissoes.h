#pragma once

#include <QSet>
#include <QWidget>

#include "data/AuthorizationCatalogue.h"

class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Transaction;

// Administração: the grants of a group, as a tree of the catalogued forms and their components
// (buttons and grant points) to tick. Nothing is written until Salvar; Cancelar reads the grants
// again. The administrators' group is not offered: it passes every check.
class TfrmPermissoes : public QWidget {
    Q_OBJECT
public:
    // Wide enough for each button's caption and place; the window opens at it.
    QSize sizeHint() const override { return {800, 600}; }
    explicit TfrmPermissoes(Transaction& transaction, QWidget* parent = nullptr);

    QComboBox* cbGrupo() const { return m_cbGrupo; }
    QTreeWidget* tvPermissoes() const { return m_tree; }
    QPushButton* btnSalvar() const { return m_btnSalvar; }
    QPushButton* btnCancelar() const { return m_btnCancelar; }
    bool isModified() const { return m_modified; }

    void Salvar();
    void Cancelar();
    // Reads the catalogue and the groups again (forms registered since are added).
    void Atualizar();

private:
    void groupChanged();
    void loadGrants();
    QSet<qint64> checkedComponents() const;
    void setModified(bool modified);

    AuthorizationCatalogue m_catalogue;
    QComboBox* m_cbGrupo;
    QTreeWidget* m_tree;
    QPushButton* m_btnSalvar;
    QPushButton* m_btnCancelar;
    int m_grupo = 0; // the group the ticks belong to
    bool m_modified = false;
    bool m_loading = false;
};
