#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "db/Connection.h"
#include "db/Transaction.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// Splash and login window: finds the database through the settings files, probes it, runs the
// version check and logs the user in. It stays alive, hidden, after the login: the main window reads
// its fields and caption.
class TfrmSplash : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    ~TfrmSplash() override;

    // Version-check steps, installed by the entry routine (they may request termination).
    std::function<void(const QString& databaseName, const QString& localiniservidor)> PreparaAtualizacao;
    std::function<void(TfrmSplash&)> VerificaAtualizacao;

    // The start-up steps of the show, in order; run once the window is on screen.
    void FormShow();
    void bttEntrarClick();
    void requestTermination();
    bool terminationRequested() const { return m_terminate; }

    // Program-wide values handed on to the main window.
    int tentativa = 0;
    QString servidor, path, name;
    int atualizaprograma = 0;
    QString localiniservidor;
    QString localarquivoiniteste;
    int grupousuario = 0;
    int codusuario = 0;
    int erroconexao = 0;
    QString loginusuario;
    static QString calculadora;

    Connection& IBD_Teste() { return *m_ibdTeste; }

    QLineEdit* meUsuario() const { return m_usuario; }
    QLineEdit* meSenha() const { return m_senha; }
    QPushButton* bttEntrar() const { return m_entrar; }
    QPushButton* bttSair() const { return m_sair; }
    QStatusBar* sb() const { return m_sb; }
    QLabel* Image1() const { return m_image; }

    // Where the program-named INI and IBUtil.INI are looked for (the program's folder by default).
    void setProgramFile(const QString& programFile) { m_programFile = programFile; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void abreConexao();
    void ProcuraLocalIniServidor();
    void ConectaBanco();
    void setStatus(const QString& text);

    QLineEdit* m_usuario;
    QLineEdit* m_senha;
    QPushButton* m_entrar;
    QPushButton* m_sair;
    QStatusBar* m_sb;
    QLabel* m_image;
    QString m_programFile;
    bool m_shown = false;
    bool m_terminate = false;
    std::unique_ptr<Connection> m_ibdTeste;
    std::unique_ptr<Transaction> m_ibTransaction1;
};
