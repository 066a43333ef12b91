/*
 * Builds a resizable window that stays on top and holds read-only text and a Fechar button that
 * rejects it. The window deletes itself when closed, so anyone who opens it must not keep a plain
 * pointer to it.
 */
#include "shell/gui/TfrmDetalhesTecnicos.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDetalhesTecnicos::TfrmDetalhesTecnicos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Detalhes Técnicos"));
    // Closing destroys the window, which is why TfrmErroSistema tracks it through a QPointer that
    // becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 320);

    m_detalhes = new QPlainTextEdit(this);
    m_detalhes->setObjectName(QStringLiteral("mmDetalhes"));
    m_detalhes->setReadOnly(true);
    m_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    m_fechar->setObjectName(QStringLiteral("btnFechar"));
    connect(m_fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_detalhes, 1);
    layout->addLayout(buttons);
}
