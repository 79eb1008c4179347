/*
 * Lets the user match source columns to Excel columns and then runs the export with progress
 * windows. The caller's fields must be set before the window is shown, because the first show runs
 * prepare(), which builds one export source from them, gives the logic a pointer to it and fills
 * the lists. From then on a change in a list goes straight into the logic's chooser, and
 * saveWorkbook() passes the logic a set of callbacks for everything that needs a window. Closing
 * goes through done(), which has the logic remember the choices.
 */
#include "TFormDBF2Excel.h"

#include "WinPath.h"
#include "uProgress.h"
#include "uProgressTerm.h"
#include "xModule.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormDBF2Excel::TFormDBF2Excel(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 엑셀(Excel)로 저장하기"));
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QGridLayout;
    constexpr int kRows = 10;
    for (int i = 0; i < dq::ExcelColumnChooser::kListCount; ++i) {
        lists_[i] = new QComboBox(this);
        lists_[i]->setMinimumContentsLength(12);
        auto *label = new QLabel(dq::ExcelColumnChooser::listLabel(i), this);
        label->setBuddy(lists_[i]);
        // The lists run down ten to a block, and each block takes two grid columns. List 23 lands
        // in row 3, with its label in column 4 and its box in column 5.
        lists->addWidget(label, i % kRows, (i / kRows) * 2);
        lists->addWidget(lists_[i], i % kRows, (i / kRows) * 2 + 1);
        // The connection exists before prepare() has created the logic, so the slot has to test
        // for it.
        connect(lists_[i], &QComboBox::currentTextChanged, this, [this, i](const QString &text) {
            if (logic_)
                logic_->chooser().setChoice(i, text);
        });
    }
    layout->addLayout(lists);
    message_ = new QLabel(this);
    location_ = new QLabel(QStringLiteral("저장위치 :"), this);
    layout->addWidget(message_);
    layout->addWidget(location_);

    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("    도움말[F1]"), this);
    save_ = new QPushButton(QStringLiteral("   엑셀(XLS)로 저장하기[F6] "), this);
    auto *close = new QPushButton(QStringLiteral("   작업완료[Esc]"), this);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    const auto helpPage = [] { xHelpPage(QStringLiteral("u_cow134"), QStringLiteral("u")); };
    connect(help, &QPushButton::clicked, this, helpPage);
    connect(save_, &QPushButton::clicked, this, &TFormDBF2Excel::saveWorkbook);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    new QShortcut(QKeySequence(Qt::Key_F1), this, this, helpPage);
    new QShortcut(QKeySequence(Qt::Key_F6), this, this, [this] { saveWorkbook(); });
}

TFormDBF2Excel::~TFormDBF2Excel() = default;

QString TFormDBF2Excel::messageText() const { return message_->text(); }

bool TFormDBF2Excel::saveEnabled() const { return save_->isEnabled(); }

bool TFormDBF2Excel::prepare()
{
    prepared_ = true;
    const QString kind = Source.trimmed().toUpper();
    // Case and outer blanks do not matter, so " dbf " counts as "DBF". A "DBF" without Table or an
    // "ADV" without Grid creates no source here, just like an unknown kind.
    if (kind == QLatin1String("DBF") && Table)
        source_ = std::make_unique<dq::DatasetExportSource>(Table, Columns, OnExtraValue);
    else if (kind == QLatin1String("ADV") && Grid)
        source_ = std::make_unique<dq::GridExportSource>(Grid, GridTitlesInFirstRow);
    else if (kind == QLatin1String("SDF"))
        source_ = std::make_unique<dq::ScratchExportSource>(
            SourceFile.isEmpty() ? xScratchFilePath() : SourceFile);
    if (!source_) {
        save_->setEnabled(false);
        return false;
    }
    // The logic gets a bare pointer while source_ keeps ownership. source_ is declared before
    // logic_ in the class, so on destruction the logic goes first and its pointer never outlives
    // the source.
    logic_ = std::make_unique<dq::Dbf2ExcelLogic>(source_.get(), Name);
    logic_->setTargetFile(TargetFile);
    logic_->open();

    // Fill the lists, then select the remembered titles (the chooser already holds them).
    const QStringList remembered = logic_->chooser().choices();
    for (int i = 0; i < dq::ExcelColumnChooser::kListCount; ++i) {
        // Clearing and refilling a box emits currentTextChanged, and the slot would write those
        // passing texts over the remembered choices in the chooser.
        QSignalBlocker block(lists_[i]);
        lists_[i]->clear();
        lists_[i]->addItems(logic_->chooser().offered());
        // findText gives -1 for a title that is not offered; qMax turns that into 0, the first
        // entry.
        lists_[i]->setCurrentIndex(qMax(0, lists_[i]->findText(remembered.at(i), Qt::MatchExactly)));
    }
    message_->setText(logic_->message());
    save_->setEnabled(logic_->saveEnabled());
    location_->setText(QStringLiteral("저장위치 :") + QDir::toNativeSeparators(
                           TargetFile.isEmpty() ? dq::winJoin(dq::programFolder(), QStringLiteral("DOC")) : TargetFile));
    return true;
}

void TFormDBF2Excel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set by prepare() even when it fails, so hiding and showing the window again does not repeat
    // the steps.
    if (prepared_)
        return;
    xApplyFormColor(this);
    prepare();
    xReadPosition(this, QStringLiteral("DBF2Excel"), 100, 32);
}

dq::Dbf2ExcelLogic::SaveResult TFormDBF2Excel::saveWorkbook()
{
    // The F6 shortcut does not go through the button, so its enabled state has to be tested here
    // as well.
    if (!logic_ || !save_->isEnabled() || saving_)
        return dq::Dbf2ExcelLogic::SaveResult::Disabled;
    // The progress callbacks let events through (cancel must stay possible); a second F6
    // must not start a save inside this one.
    saving_ = true;

    // The progress windows exist only while their work runs: one made before the save
    // dialog would come up over it.
    std::unique_ptr<TFormProgressTerm> filling;
    std::unique_ptr<TFormProgress> writing;
    dq::Dbf2ExcelLogic::Hooks hooks;
    hooks.askFileName = [this](const QString &proposed) {
        if (AskSaveFile)
            return AskSaveFile(proposed);
        return QFileDialog::getSaveFileName(this, QString(), proposed, QStringLiteral("Excel Files (*.xlsx)"));
    };
    // The callbacks capture filling and writing by reference. That holds because save() is called
    // below, while both are still in scope.
    hooks.fillBegin = [&](int total) {
        filling = std::make_unique<TFormProgressTerm>(this);
        filling->SetTitle(QStringLiteral("셀(Cell)전환작업 진행중"));
        filling->SetMax(total);
        filling->show();
    };
    // False tells the logic to stop. Without a window there is no stop button to ask, so the
    // answer is to go on.
    hooks.fillProgress = [&](int done, int) {
        if (!filling)
            return true;
        filling->SetPosition(done); // lets events run, so the stop button works
        return !filling->Cancelled();
    };
    hooks.fillEnd = [&] { filling.reset(); };
    hooks.writeBegin = [&](int total) {
        writing = std::make_unique<TFormProgress>(this);
        writing->SetTitle(QStringLiteral("엑셀파일로 저장중입니다."));
        writing->SetMax(total);
        writing->show();
    };
    // Returns nothing, so unlike the cell filling this stage cannot be cancelled from its
    // callback.
    hooks.writeProgress = [&](int written, int) {
        if (writing)
            writing->SetPosition(written);
    };
    hooks.writeEnd = [&] { writing.reset(); };
    hooks.beep = [] { QApplication::beep(); };
    hooks.tell = [](const QString &text) { xMessage(text); };
    hooks.ask = [](const QString &question) { return xMessageYN(question); };
    const auto result = logic_->save(hooks);
    saving_ = false;
    // Shown whatever the result, so the label follows the logic's message after a stopped save
    // too.
    message_->setText(logic_->message());
    return result;
}

// The close button, Esc and the window frame's close all end here, so the column choices are
// remembered even if nothing was saved.
void TFormDBF2Excel::done(int result)
{
    if (logic_)
        logic_->remember();
    // Has to come before QDialog::done(), which hides the window and would make this test fail.
    // The vertical position is passed first.
    if (isVisible())
        xWritePosition(this, QStringLiteral("DBF2Excel"), y(), x());
    QDialog::done(result);
}
