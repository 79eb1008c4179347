#include "CustomerWindows.h"

#include "PriMainServices.h"
#include "uDQPrt11.h"
#include "uPriMain.h"
#include "uCorpMain.h"
#include "uCorpSort.h"
#include "uCorpSeek.h"
#include "uPriSeek.h"
#include "uDQMemoScan.h"
#include "uDQTel.h"
#include "uDQRelMain.h"
#include "uDQDoc.h"
#include "PersonTable.h"
#include "RelatedPersons.h"
#include "uCorpList.h"
#include "Dataset.h"
#include "uDQPrt21.h"
#include "CorpMainServices.h"

void registerCustomerWindows(const CustomerWindowRegistrar &registerWindow)
{
    registerWindow(QStringLiteral("FormPriMain"), [](QWidget *main) -> QWidget * { return new TFormPriMain(main); });
    registerWindow(QStringLiteral("FormCorpMain"), [](QWidget *main) -> QWidget * { return new TFormCorpMain(main); });
    registerWindow(QStringLiteral("FormDQMemoScan"), [](QWidget *main) -> QWidget * { return new TFormDQMemoScan(main); });
    // The record window's print button: the data card of the current person.
    PriMainServices::setSideWindow(PriMainServices::kDataCard, [](QWidget *, const PersonSideRequest &request) {
        TDQPrt11 card;
        card.Table = request.table;
        card.Run(kDataCardTitle);
        return true;
    });
    // The company window's sort order.
    CorpMainServices::setSideWindow(CorpMainServices::kSort, [](QWidget *parent, CompanySideRequest &request) {
        TFormCorpSort dialog(parent);
        dialog.Table = request.table;
        return dialog.exec() == QDialog::Accepted;
    });
    // The company window's print button: the card of the current company.
    CorpMainServices::setSideWindow(CorpMainServices::kCard, [](QWidget *, CompanySideRequest &request) {
        TDQPrt21 card;
        card.Table = request.table;
        return card.Run(kCompanyCardTitle);
    });
    // The company window's quick search, list of all companies and duplicate list.
    CorpMainServices::setSideWindow(CorpMainServices::kSeek, [](QWidget *parent, CompanySideRequest &request) {
        TFormCorpSeek dialog(parent);
        const bool ok = dialog.exec() == QDialog::Accepted;
        request.recNo = ok ? int(dialog.FoundRecNo) : 0;
        return ok;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kAll, [](QWidget *parent, CompanySideRequest &request) {
        TFormCorpAll dialog(parent);
        dialog.Table = request.table;
        dialog.exec();
        request.recNo = 0; // the list moved the window's own data set
        return true;
    });
    CorpMainServices::setDuplicateList([](QWidget *parent, dq::xbase::Dataset &, const QString &text, int &chosen) {
        TFormCorpDupe dialog(parent);
        dialog.SearchText = text;
        const bool ok = dialog.exec() == QDialog::Accepted;
        chosen = ok ? int(dialog.ChosenRecNo) : 0;
        return ok;
    });
    // The personal record window's quick search.
    PriMainServices::setQuickSeek([](QWidget *parent, int &recNo) {
        TFormPriSeek dialog(parent);
        const bool ok = dialog.exec() == QDialog::Accepted;
        recNo = ok ? int(dialog.RecNo) : 0;
        return ok;
    });
    // The received calls of the shown person or company.
    PriMainServices::setSideWindow(PriMainServices::kCalls, [](QWidget *parent, const PersonSideRequest &request) {
        TFormDQTel form(parent);
        form.Kind = QStringLiteral("P");
        form.Code = request.code;
        form.exec();
        return true;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kCalls, [](QWidget *parent, CompanySideRequest &request) {
        TFormDQTel form(parent);
        form.Kind = QStringLiteral("C");
        form.Code = request.code;
        form.exec();
        return true;
    });
    // The related persons of the shown person or company.
    PriMainServices::setSideWindow(PriMainServices::kRelated, [](QWidget *parent, const PersonSideRequest &request) {
        TFormDQRelMain form(parent);
        form.Owner = RelatedPersons::ownerKey(request.code, QStringLiteral("M"));
        form.exec();
        return true;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kRelated, [](QWidget *parent, CompanySideRequest &request) {
        TFormDQRelMain form(parent);
        form.Owner = RelatedPersons::ownerKey(request.code, QStringLiteral("C"));
        form.exec();
        return true;
    });
    // The documents of the shown person or company.
    PriMainServices::setSideWindow(PriMainServices::kDocuments, [](QWidget *parent, const PersonSideRequest &request) {
        TFormDQDoc form(parent);
        form.Owner = QStringLiteral("M") + PersonTable::padCode(request.code);
        form.CustomerName = request.name;
        return form.exec() == QDialog::Accepted;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kDocuments, [](QWidget *parent, CompanySideRequest &request) {
        TFormDQDoc form(parent);
        form.Owner = QStringLiteral("C") + PersonTable::padCode(request.code);
        form.CustomerName = request.name;
        return form.exec() == QDialog::Accepted;
    });
}
