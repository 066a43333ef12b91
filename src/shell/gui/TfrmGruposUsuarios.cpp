/*
 * Edits user-group records from the administrator data module's groups query through the shared
 * admin record form. A single name box is bound to NM_GR_USUARIO, and the base class's load and
 * store hooks fill it from the current row and write it back.
 */
#include "TfrmGruposUsuarios.h"

#include "data/AuthorizationGuards.h"
#include "data/TDmAdministrador.h"

#include <QFormLayout>
#include <QLineEdit>

TfrmGruposUsuarios::TfrmGruposUsuarios(AuthorizationGuards& guards, QWidget* parent)
    : AdminRecordForm(guards, guards.dm().IBQGrupos, parent) {
    setObjectName(QStringLiteral("frmGruposUsuarios"));
    setWindowTitle(QStringLiteral("Grupos de Usuários"));
    // The key column is hidden only if the query has it; a missing field is skipped.
    if (Field* id = dataset().findField(QStringLiteral("ID_GR_USUARIO")))
        id->setVisible(false);

    m_edtNome = new QLineEdit(this);
    m_edtNome->setObjectName(QStringLiteral("edtNome"));
    m_edtNome->setMaxLength(30);
    recordLayout()->addRow(QStringLiteral("Nome Grupo de Usuários"), m_edtNome);
    watch(m_edtNome);
    showRecord();
}

void TfrmGruposUsuarios::loadRecord() {
    // There is a row only when the dataset is active and either has records or is being edited.
    // Otherwise the box is cleared instead of reading a field with no row behind it.
    const bool row = dataset().isActive() && (!dataset().isEmpty() || dataset().isEditing());
    m_edtNome->setText(row ? dataset().fieldByName(QStringLiteral("NM_GR_USUARIO")).asString() : QString());
}

void TfrmGruposUsuarios::storeRecord() {
    // The name is stored trimmed, so leading and trailing spaces never reach the field.
    dataset().fieldByName(QStringLiteral("NM_GR_USUARIO")).setAsString(m_edtNome->text().trimmed());
}

QWidget* TfrmGruposUsuarios::firstEditor() const {
    return m_edtNome;
}
