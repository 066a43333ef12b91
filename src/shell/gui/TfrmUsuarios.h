#pragma once

#include "AdminRecordForm.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLineEdit;

// Administração: the users, with their group, departments, representative restriction and
// password. The password boxes are never filled from the database: left empty, the password stays
// as it is.
class TfrmUsuarios : public AdminRecordForm {
    Q_OBJECT
public:
    explicit TfrmUsuarios(AuthorizationGuards& guards, QWidget* parent = nullptr);
    ~TfrmUsuarios() override;

    QLineEdit* edtNome() const { return m_edtNome; }
    QLineEdit* edtLogin() const { return m_edtLogin; }
    QComboBox* cbGrupo() const { return m_cbGrupo; }
    QLineEdit* edtSenha() const { return m_edtSenha; }
    QLineEdit* edtConfirmaSenha() const { return m_edtConfirma; }
    // Keyed by column: ST_OPERACIONAL, ST_COMERCIAL, ST_ADMINISTRATIVO, ST_FINANCEIRO, ST_COMPRA,
    // ST_FATURAMENTO, ST_ACESSO_CLIENTE_REPRES.
    QCheckBox* flag(const QString& column) const { return m_flags.value(column); }
    QComboBox* cbRepresentante() const { return m_cbRepresentante; }

protected:
    void loadRecord() override;
    void storeRecord() override;
    QWidget* firstEditor() const override;

private:
    void fillGroups();
    void fillRepresentatives();

    QLineEdit* m_edtNome;
    QLineEdit* m_edtLogin;
    QComboBox* m_cbGrupo;
    QLineEdit* m_edtSenha;
    QLineEdit* m_edtConfirma;
    QMap<QString, QCheckBox*> m_flags;
    QComboBox* m_cbRepresentante;
};
