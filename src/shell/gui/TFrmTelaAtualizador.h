#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

// The notice that a newer version of the system is available, with a link to the page about the
// latest updates.
class TFrmTelaAtualizador : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTelaAtualizador(const QUrl& noticias = {}, QWidget* parent = nullptr);

    // Fills the notice for `status` ("NOVO") without showing it.
    void preparaAviso(const QString& status);

    // Creates the notice, shows it modally and frees it.
    static void MostraAvisoAtualizacao(const QString& status, const QUrl& noticias,
                                       QWidget* parent = nullptr);
    // Makes VersionCheck show its notice with this window.
    static void instala();

    QLabel* lbAvisoImport;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* lbUltAtualizac;
    QLabel* lbParte3;
    QPushButton* Button1;
    QString itStatus;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeSentence(int top);

    QUrl m_noticias;
};
