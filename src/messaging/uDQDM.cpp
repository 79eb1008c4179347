/*
 * Lets the user pick a label layout, adjust its margins, flags, honorifics and fonts against a
 * live sample, and print rows of the caller's dataset with it. The controls show one entry of
 * layouts_ at a time: showLayout() fills them from it, storeLayout() copies them back, and this
 * must happen before paperNo_ changes, before printing and before saving. The print actions go
 * through run(), which obtains a printer, opens a canvas on it and hands the label printer and a
 * row source to the chosen walk.
 */
#include "uDQDM.h"

#include "Dataset.h"
#include "LabelPaintCanvas.h"
#include "LabelSampleView.h"
#include "uDQDMPageSetUp.h"
#include "uDQDMSet.h"
#include "uFontChange.h"
#include "xModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The index ties key, caption and control together: Margins[i] edits kMarginKeys[i]. showLayout()
// also addresses Margins[7], the gap between sheets, by number, so reordering one list means
// changing the others and that line.
const char *const kMarginKeys[8] = {"TOPMARGIN", "LEFTMARGIN", "CROWMARGIN", "ROWMARGIN",
                                    "COLMARGIN", "NAMECOLMARGIN", "POSTCOLMARGIN", "PCOLMARGIN"};
const char *const kMarginCaptions[8] = {"상단여백", "좌측여백", "글자간의 상하여백", "라벨간의 상하여백",
                                        "라벨간의 좌우여백", "고객성명 좌측여백", "우편번호 좌측여백", "용지간의 좌우여백"};
// Same pairing for Flags[i]. The constructor, showEvent() and showLayout() enable single boxes by
// number, for example 1 for SENDOK and 4 for DAMDANGOK, so the order is fixed.
const char *const kFlagKeys[8] = {"SEQOK", "SENDOK", "COMPOK", "REVEOK", "DAMDANGOK", "CHANINFOOK", "INFOOK", "AIROK"};
const char *const kFlagCaptions[8] = {"1.관리번호(고객번호)를 출력합니다", "2.보내는곳(발 신 자)을 출력합니다",
                                      "3.직장상호, 부서명을 출력합니다", "4.고객명+직책명+호칭순으로 출력합니다",
                                      "5.대표자명 대신 담당자명을 출력합니다", "6.고객성명 대신 고객정보를 출력합니다",
                                      "7.고객성명 앞에 고객정보를 출력합니다", "8.미국식 주소형태로 라벨을 출력합니다."};

// Lets the label code walk a dataset without knowing its type. It holds a reference, so next()
// moves the cursor of the caller's own table, not of a copy.
class DatasetLabelRows : public LabelRows {
public:
    explicit DatasetLabelRows(dq::xbase::Dataset &t) : t_(t) {}
    // Record number 0 counts as the end too, so a table without a current row yields no labels.
    bool atEnd() override { return t_.eof() || t_.recNo() == 0; }
    void next() override { t_.next(); }
    // A field the table lacks reads as empty text instead of being asked for.
    QString value(const QString &f) override { return t_.fieldIndex(f) < 0 ? QString() : t_.field(f); }

private:
    dq::xbase::Dataset &t_;
};

} // namespace

TFormDQDM::TFormDQDM(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" D.M'출력"));
    auto *top = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(ComboBoxSelPaper = new QComboBox);
    for (int i = 0; i < 22; ++i)
        ComboBoxSelPaper->addItem(labelLayoutItem(i));
    left->addWidget(Sample = new LabelSampleView, 1);
    left->addWidget(new QLabel(QStringLiteral("위의 출력형태에 보이는 주소, 성명, 우편번호등에서 마우스의 오른쪽 ")));
    left->addWidget(new QLabel(QStringLiteral("버튼을 클릭하면 글자체 및 글자크기 등을 변경할 수 있습니다.")));
    body->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    auto *options = new QGroupBox(QStringLiteral("선택사양"));
    auto *o = new QVBoxLayout(options);
    for (int i = 0; i < 8; ++i)
        o->addWidget(Flags[i] = new QCheckBox(QString::fromUtf8(kFlagCaptions[i])));
    right->addWidget(options);
    auto *margins = new QGroupBox(QStringLiteral("기본여백 + 추가여백(mm)"));
    auto *m = new QGridLayout(margins);
    for (int i = 0; i < 8; ++i) {
        m->addWidget(new QLabel(QString::fromUtf8(kMarginCaptions[i])), i / 2, (i % 2) * 2);
        m->addWidget(Margins[i] = new QLineEdit, i / 2, (i % 2) * 2 + 1);
    }
    right->addWidget(margins);
    // These two edits have no link to the sample; their text reaches the layout at the next
    // storeLayout(), at the latest when printing or closing.
    auto *honorifics = new QGroupBox(QStringLiteral("호칭"));
    auto *hn = new QGridLayout(honorifics);
    hn->addWidget(new QLabel(QStringLiteral("수 신 자")), 0, 0);
    hn->addWidget(xEditToIS = new QLineEdit, 0, 1);
    hn->addWidget(new QLabel(QStringLiteral("발 신 자")), 1, 0);
    hn->addWidget(xEditFromIS = new QLineEdit, 1, 1);
    right->addWidget(honorifics);
    right->addStretch();
    body->addLayout(right);
    xEditToIS->setMaxLength(30);
    xEditFromIS->setMaxLength(30);
    Flags[2]->setEnabled(false);
    top->addLayout(body);
    connect(Sample, &LabelSampleView::lineFontRequested, this, &TFormDQDM::ChangeLineFont);
    // The sample follows what is typed and ticked.
    for (QLineEdit *e : Margins)
        connect(e, &QLineEdit::editingFinished, this, &TFormDQDM::refreshSample);
    for (QCheckBox *c : Flags)
        connect(c, &QCheckBox::toggled, this, &TFormDQDM::refreshSample);
    auto *buttons = new QHBoxLayout;
    auto *b7 = new QPushButton(QStringLiteral("현재위치 하나만 인쇄[F7]"));
    auto *b8 = new QPushButton(QStringLiteral("현재위치 밑으로 인쇄[F8]"));
    auto *b9 = new QPushButton(QStringLiteral("선택된 자료만 인쇄[F9]"));
    auto *set = new QPushButton(QStringLiteral("환경설정[F10]"));
    auto *close = new QPushButton(QStringLiteral("완료[Esc]"));
    connect(set, &QPushButton::clicked, this, [this] {
        TFormDQDMSet form(this);
        form.exec(); // the next print reads the sender again
    });
    for (QPushButton *b : {b7, b8, b9, set, close})
        buttons->addWidget(b);
    top->addLayout(buttons);
    connect(b7, &QPushButton::clicked, this, [this] { printCurrent(); accept(); });
    connect(b8, &QPushButton::clicked, this, [this] { printBelow(); accept(); });
    connect(b9, &QPushButton::clicked, this, [this] { printSelected(); accept(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires for user choices only, so setCurrentIndex() in showLayout() does not come
    // back here. The edits must be stored while paperNo_ still names the old layout: going from
    // paper 1 to index 4 saves into layouts_[0], then sets paperNo_ to 5 and shows layouts_[4].
    connect(ComboBoxSelPaper, &QComboBox::activated, this, [this](int index) {
        storeLayout();
        paperNo_ = index + 1;
        showLayout();
    });
    // The layouts must be loaded before showLayout(), which indexes them with paperNo_ - 1;
    // paperNo_ has to stay between 1 and the number of layouts.
    layouts_ = labelLoadLayouts();
    paperNo_ = labelPaperNo();
    showLayout();
}

TFormDQDM::~TFormDQDM() = default;

void TFormDQDM::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // The caller sets Roles after construction, so the options that depend on a field can be
    // enabled only now. A disabled box keeps its tick, and storeLayout() still writes it.
    Flags[4]->setEnabled(!Roles.ContactField.isEmpty());
    Flags[5]->setEnabled(!Roles.InfoField.isEmpty());
    Flags[6]->setEnabled(!Roles.InfoField.isEmpty());
    Flags[3]->setEnabled(!Roles.TitleField.isEmpty());
    refreshSample();
}

void TFormDQDM::refreshSample()
{
    // While showLayout() fills the controls, each changed tick fires toggled. Without this guard
    // the first one would run storeLayout() and overwrite the new layout with margins and flags
    // still showing the previous one.
    if (updating_)
        return;
    storeLayout();
    Sample->showPaper(layouts_[paperNo_ - 1], Roles);
}

void TFormDQDM::ChangeLineFont(const QString &kind)
{
    TPaperData &p = layouts_[paperNo_ - 1];
    TFormFontChange font(this);
    // The kind completes the key: "T1" reads FONTNAMET1 and FONTSIZET1. storeLayout() does not
    // touch these keys, so a chosen font survives later refreshes.
    font.FontName = p.v(QStringLiteral("FONTNAME") + kind).trimmed();
    font.FontSize = p.v(QStringLiteral("FONTSIZE") + kind).trimmed();
    font.SampleText = Sample->lineText(kind);
    if (font.exec() != QDialog::Accepted)
        return;
    p.values[QStringLiteral("FONTNAME") + kind] = font.ChosenFontName();
    p.values[QStringLiteral("FONTSIZE") + kind] = font.ChosenFontSize();
    refreshSample();
}

void TFormDQDM::showLayout()
{
    updating_ = true;
    const TPaperData &p = layouts_[paperNo_ - 1];
    ComboBoxSelPaper->setCurrentIndex(paperNo_ - 1);
    for (int i = 0; i < 8; ++i) {
        Margins[i]->setText(p.v(QString::fromLatin1(kMarginKeys[i])));
        Flags[i]->setChecked(p.flag(QString::fromLatin1(kFlagKeys[i])));
    }
    xEditToIS->setText(p.v("TOIS"));
    xEditFromIS->setText(p.v("FROMIS"));
    xEditFromIS->setEnabled(p.SenderBlock);
    Flags[1]->setEnabled(p.SenderBlock);
    Margins[7]->setEnabled(p.SheetGap);
    // Must be cleared first, or refreshSample() would return without drawing.
    updating_ = false;
    refreshSample();
}

void TFormDQDM::storeLayout()
{
    TPaperData &p = layouts_[paperNo_ - 1];
    for (int i = 0; i < 8; ++i) {
        p.values[QString::fromLatin1(kMarginKeys[i])] = Margins[i]->text();
        p.values[QString::fromLatin1(kFlagKeys[i])] = Flags[i]->isChecked() ? "Y" : "N";
    }
    p.values["TOIS"] = xEditToIS->text();
    p.values["FROMIS"] = xEditFromIS->text();
}

std::unique_ptr<QPrinter> TFormDQDM::printer()
{
    // Forgets the page of an earlier print, so a printer from choosePrinter is not given a stale
    // size. A null result means that the user cancelled.
    measuredMm_ = {};
    if (choosePrinter)
        return choosePrinter();
    auto pr = std::make_unique<QPrinter>(QPrinter::HighResolution);
    TFormDQDMPageSetUp setup(pr.get(), this);
    setup.setWindowTitle(QStringLiteral(" 인쇄작업 ( ") + layouts_[paperNo_ - 1].Key + QStringLiteral(" )"));
    if (setup.exec() != QDialog::Accepted)
        return nullptr;
    // Measure is final here, because the dialog measures once more in its done().
    measuredMm_ = QSize(setup.Measure.mmX, setup.Measure.mmY);
    if (pr->outputFormat() == QPrinter::PdfFormat && pr->outputFileName().isEmpty()) {
        // The PDF writer: the labels go to a file the user names.
        const QString file = choosePdfFile ? choosePdfFile()
                                           : QFileDialog::getSaveFileName(this, QString(), labelPdfFileProposal(), "PDF (*.pdf)");
        if (file.isEmpty())
            return nullptr;
        pr->setOutputFileName(file);
    }
    return pr;
}

int TFormDQDM::run(const std::function<int(LabelPrinter &, LabelRows &)> &walk)
{
    // Margin edits report only on Enter or loss of focus. Pressing F7 with the cursor still in a
    // field would otherwise print the old value.
    storeLayout();
    if (!Table)
        return 0;
    std::unique_ptr<QPrinter> pr = printer();
    if (!pr)
        return 0;
    pr->setDocName(QStringLiteral("DM"));
    LabelPaintCanvas canvas(*pr);
    // The default size is invalid and an unknown resolution measures as 0; both leave the canvas
    // with its own page size. Height goes first: a page 190 mm wide and 277 mm high is passed as
    // (277, 190).
    if (measuredMm_.isValid() && measuredMm_.width() > 0 && measuredMm_.height() > 0)
        canvas.setPageMm(measuredMm_.height(), measuredMm_.width());
    if (!canvas.isActive()) {
        xMessage(QStringLiteral("프린터를 사용할 수 없습니다"));
        return 0;
    }
    LabelPrinter printer(layouts_[paperNo_ - 1], Roles, canvas, LabelSender::load());
    DatasetLabelRows rows(*Table);
    return walk(printer, rows);
}

int TFormDQDM::printCurrent()
{
    return run([](LabelPrinter &p, LabelRows &rows) { return p.printCurrent(rows); });
}

int TFormDQDM::printBelow()
{
    return run([](LabelPrinter &p, LabelRows &rows) { return p.collect(rows); });
}

int TFormDQDM::printSelected()
{
    if (!Table)
        return 0;
    const uint32_t recNo = Table->recNo();
    // The caller's own filter (a range, a scope) is put back afterwards, so later actions
    // of the caller still act on what it showed.
    const QString previous = Table->query();
    int placed = 0;
    // A filter that cannot be set and one that matches no row end in the same message, and no
    // printer is asked for.
    if (!Table->setCondition(SelectedFilter) || Table->queryCount() <= 0) {
        xMessage(QStringLiteral("인쇄로 선택된 자료가 하나도 없으므로\r라벨을 인쇄할 수 없습니다.\r\r확인후 다시 작업하십시요.!"));
    } else {
        // collect() is also used for printing from the current row down, so the cursor has to
        // start at the first selected row.
        Table->first();
        placed = run([](LabelPrinter &p, LabelRows &rows) { return p.collect(rows); });
    }
    // Runs after a cancelled print as well. The filter goes back before the cursor, since the
    // remembered row may lie outside the selection.
    if (previous.trimmed().isEmpty())
        Table->clearQuery();
    else
        Table->setQuery(previous);
    Table->go(recNo);
    return placed;
}

void TFormDQDM::done(int result)
{
    // Accept and reject both pass through here, so Esc keeps the changed layouts and the chosen
    // paper too.
    storeLayout();
    labelSaveLayouts(layouts_, paperNo_);
    QDialog::done(result);
}

void TFormDQDM::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F7: printCurrent(); accept(); return;
    case Qt::Key_F8: printBelow(); accept(); return;
    case Qt::Key_F9: printSelected(); accept(); return;
    case Qt::Key_F10: {
        TFormDQDMSet form(this);
        form.exec();
        return;
    }
    default: QDialog::keyPressEvent(event);
    }
}
