#pragma once

#include <QDateEdit>

// The date box of the parameter dialogs: a click into a part of the date (day, month or year)
// selects that part, so the digits typed next replace it, as in any masked date box. Qt's own
// leaves the cursor inside the full part and drops the digits until an arrow key selects it.
class CampoData : public QDateEdit {
    Q_OBJECT
public:
    explicit CampoData(QWidget* parent = nullptr);
    explicit CampoData(const QDate& date, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selecionaParte();
};
