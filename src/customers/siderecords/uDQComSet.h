#pragma once
// TFormDQComSet: " 환경설정", the titles of the twenty other-details items (LOG\DQCOM.INI in the
// data folder). Accepted when the titles were written.

#include "customers/siderecords/DQComLogic.h"

#include <QDialog>

#include <array>

class TxEdit;

class TFormDQComSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQComSet(QWidget *parent = nullptr);
    std::array<TxEdit *, DQComLogic::kLast + 1> xEdit{};

public slots:
    void Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
