#pragma once

#include "dataset/Dataset.h"
#include "reports/ParametrosRelatorio.h"
#include "reports/engine/Report.h"

// Base of the banded reports with the common frame: a header band on every page with a silver
// bar, the report's title (`RLLabel1`) and the company logo, and a footer band with the company
// name, the system's name, "Data:" with the print date and time and "Página:" with the page number.
//
// A descendant sets the title (`setTitulo`), adds its data bands to `RLReport1` below the header
// (fields it adds to the header band go below `AlturaCabecalho`), and calls
// `prepara()`. Before the report prints the parameter row is read (ParametrosRelatorio) for the
// company name and logo; the title becomes the default file name of exports.
class TfrmRelFortesPadrao {
public:
    // `transaction` reads the parameter row; `nomeSistema` is the login window's caption.
    TfrmRelFortesPadrao(Transaction& transaction, const QString& nomeSistema);
    virtual ~TfrmRelFortesPadrao() = default;
    TfrmRelFortesPadrao(const TfrmRelFortesPadrao&) = delete;
    TfrmRelFortesPadrao& operator=(const TfrmRelFortesPadrao&) = delete;

    report::Report RLReport1;
    report::Band& RLBand1; // page header
    report::Band& RLBand3; // page footer
    report::Element* RLDraw1;
    report::Element* RLLabel1;
    report::Element* RLImage1;
    report::Element* RLLabel9;  // company name
    report::Element* RLLabel10; // system name
    report::Element* RLLabel12; // print date and time
    report::Element* RLSystemInfo1;

    void setTitulo(const QString& titulo);
    // Height of the base's part of the header band; descendants add below it.
    static constexpr double AlturaCabecalho = 22;

    // Lays the report out: the descendant's own preparation first (`preparaRelatorio`), then the
    // base's, then the bands.
    report::PageModel prepara();

protected:
    virtual void preparaRelatorio() {}

private:
    void RLReport1BeforePrint();
    void RLBand3BeforePrint();

    Transaction& m_transaction;
    QString m_nomeSistema;
    ParametrosRelatorio m_parametros;
};
