#pragma once

#include "reports/DemonstrativoLeitura.h"
#include "reports/engine/Report.h"

// The monthly meter statement laid out on landscape A4: per competence (each on a page of its own)
// the fixed fees, the readings with their total, the billing summary by the franchise, the software
// rental and the grand total. It prints figures computed beforehand: laying out (and so a preview
// repainting) never reads the database nor writes anything.
class TfrmRelatorioDemonstrativo2 {
public:
    TfrmRelatorioDemonstrativo2(const Demonstrativo& demonstrativo, const QString& nomeSistema);
    virtual ~TfrmRelatorioDemonstrativo2() = default;
    TfrmRelatorioDemonstrativo2(const TfrmRelatorioDemonstrativo2&) = delete;
    TfrmRelatorioDemonstrativo2& operator=(const TfrmRelatorioDemonstrativo2&) = delete;

    report::Report qr;

    report::PageModel prepara();

protected:
    virtual QString titulo() const;
    virtual void cabecalhoExtra(report::Band&, double /*y*/) {}
    virtual QString rotuloEmpresa() const { return QStringLiteral("Nossa Empresa:"); }
    virtual bool tituloLeituras() const { return false; }
    virtual void resumo(const CompetenciaDemonstrativo& c);

    // One band printed once, `altura` millimetres high.
    report::Band& faixa(double altura, const QString& nome = {});
    // A text cell; right-aligned when `direita`.
    static report::Element& celula(report::Band& b, double x, double largura, const QString& texto,
                                   bool direita = false, bool negrito = false, double fonte = 8);
    double largura() const;

    const Demonstrativo& m_demonstrativo;

private:
    void faturamento(const CompetenciaDemonstrativo& c);
    void competencia(const CompetenciaDemonstrativo& c, bool primeira);
    QString m_nomeSistema;
};

// The statement of customers with an annual contract: the same bands, with the contract's figures
// in the billing summary.
class TfrmRelatorioDemonstravivoAnual : public TfrmRelatorioDemonstrativo2 {
public:
    using TfrmRelatorioDemonstrativo2::TfrmRelatorioDemonstrativo2;

protected:
    QString titulo() const override;
    void cabecalhoExtra(report::Band& b, double y) override;
    QString rotuloEmpresa() const override { return QStringLiteral("Empresa:"); }
    bool tituloLeituras() const override { return true; }
    void resumo(const CompetenciaDemonstrativo& c) override;
};

// Texts of the annual contract's information lines, in print order.
QStringList linhasContratoAnual(const CompetenciaDemonstrativo& c);
