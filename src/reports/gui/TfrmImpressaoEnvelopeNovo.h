#pragma once

#include "reports/gui/DialogoEndereco.h"

#include <QImage>

class QCheckBox;
class QComboBox;

// "Impressão de Envelope": the address lines, the envelope model and whether the company logo
// goes on it. "&Imprimir" previews the chosen model.
class TfrmImpressaoEnvelopeNovo : public DialogoEndereco {
    Q_OBJECT
public:
    // `logo` is the company picture the main window shows.
    explicit TfrmImpressaoEnvelopeNovo(const QImage& logo, QWidget* parent = nullptr);

    QComboBox* lk_modelorelatorio;
    QCheckBox* cbLogoMarca;

    void btnImprimirClick() override;

private:
    QImage m_logo;
};
