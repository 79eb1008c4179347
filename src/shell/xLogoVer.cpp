/*
 * Builds a small tool dialog with three centred labels, a link label and a button that closes it,
 * and fills the labels when it is shown. The constructor lays out empty widgets only; showEvent
 * copies in the public strings and reads the help address from the settings file, so the strings
 * must be set before each show.
 */
#include "xLogoVer.h"

#include "IniFile.h"
#include "WinPath.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormLogoVer::TFormLogoVer(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral(" 제작자정보"));
    auto *lay = new QVBoxLayout(this);
    labelDesc_ = new QLabel(this);
    labelProg_ = new QLabel(this);
    labelVers_ = new QLabel(this);
    for (QLabel *l : {labelDesc_, labelProg_, labelVers_}) {
        l->setAlignment(Qt::AlignCenter);
        lay->addWidget(l);
    }
    labelDesc_->setObjectName("LabelDesc");
    labelProg_->setObjectName("LabelProg");
    labelVers_->setObjectName("LabelVers");
    staticTextURL_ = new QLabel(this);
    staticTextURL_->setObjectName("StaticTextURL");
    staticTextURL_->setAlignment(Qt::AlignCenter);
    staticTextURL_->setOpenExternalLinks(true);
    lay->addWidget(staticTextURL_);
    auto *ok = new QPushButton(QStringLiteral("    확인 [Esc]"), this);
    ok->setObjectName("AdvSmoothButtonOk");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(ok, 0, Qt::AlignCenter);
    setMinimumWidth(320); // room for the title in the window's title bar
}

void TFormLogoVer::showEvent(QShowEvent *event)
{
    labelDesc_->setText(Desc);
    labelProg_->setText(Prog);
    labelVers_->setText(Vers);
    const QString site = dq::IniFile(dq::winJoin(dq::programFolder(), QStringLiteral("LOG\\DQUSER.INI")))
                             .readString(QStringLiteral("SERVER"), QStringLiteral("HelpSite"), QString())
                             .trimmed();
    if (!site.isEmpty()) {
        const QString url = site.contains("://") ? site : QStringLiteral("http://") + site;
        staticTextURL_->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
    }
    // The texts arrive after the window took its first size.
    adjustSize();
    // The base class positions the dialog by its current size, so the resize has to come first.
    QDialog::showEvent(event);
}
