/*
 * Builds the shared widgets of a settings dialog and hands them back through return values or the
 * caller's pointers. Check boxes and edits start without a parent and get one once their layout
 * sits on a widget. The button and F12 both run the caller's save callback; nothing here closes
 * the dialog afterwards, so the callback must.
 */
#include "customers/RecordSettingsParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace recordwindow {

QCheckBox *settingsCheck(const QString &name, const QString &caption)
{
    auto *c = new QCheckBox(caption);
    c->setObjectName(name);
    return c;
}

TxEdit *settingsEdit(const QString &name)
{
    auto *e = new TxEdit;
    e->setObjectName(name);
    e->setMaxLength(8);
    return e;
}

void addCommonBoxes(QVBoxLayout *sheet, QCheckBox **noZip, QCheckBox **goMemo, QCheckBox **addPic)
{
    *noZip = settingsCheck("CheckBoxNoZIP", QStringLiteral("1. 우편번호 입력시 하이폰(-)을 자동입력하지 않습니다."));
    *goMemo = settingsCheck("CheckBoxGoMemo",
                            QStringLiteral("2. 고객정보를 입력하다가 ALT+M을 누르면 메모장으로 이동합니다."));
    *addPic = settingsCheck("CheckBoxAddPic", QStringLiteral("3. 그림참조 화면을 같이 보여줍니다."));
    sheet->addWidget(*noZip);
    sheet->addWidget(*goMemo);
    // Belongs to box 2, so it has to stay between boxes 2 and 3.
    sheet->addWidget(new QLabel(QStringLiteral("     이때 자료의 마지막이 아니라 첫 번째 줄로 이동하게 합니다.")));
    sheet->addWidget(*addPic);
}

void addSaveCancel(QDialog *dialog, QWidget *pages, QPushButton **ok, QPushButton **cancel,
                   const std::function<void()> &save, const QString &okName)
{
    *ok = new QPushButton(QStringLiteral("저장[F12]"));
    (*ok)->setObjectName(okName);
    *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    (*cancel)->setObjectName("BitBtnCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *p : {*ok, *cancel}) {
        // Push buttons in a QDialog are auto-default; without this, Enter in an edit could press
        // one.
        p->setAutoDefault(false);
        buttons->addWidget(p);
    }
    // Installs itself on the dialog, which must not have a layout yet.
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    QObject::connect(*ok, &QPushButton::clicked, dialog, save);
    QObject::connect(*cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void finishSettingsDialog(QDialog *dialog, QWidget *pages, QPushButton **ok, QPushButton **cancel,
                          const std::function<void()> &save, const QString &okName)
{
    addSaveCancel(dialog, pages, ok, cancel, save, okName);
    // Calls save directly, so disabling the button does not stop F12. Esc needs no shortcut, as
    // QDialog itself rejects on it.
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_F12), dialog), &QShortcut::activated, dialog, save);
}

} // namespace recordwindow
