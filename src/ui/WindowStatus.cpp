/*
 * Shares one status bar between passing messages and two permanent labels. Timed messages and
 * hints use the same message area, and FTimed, restarted by ShowTimed, decides whether a hint may
 * replace what is there.
 */
#include "ui/WindowStatus.h"

#include <QLabel>
#include <QStatusBar>

namespace {

// Serves as both the message's display time and the period in which hints are held off, so the two
// end together.
constexpr int kTimedMessageMs = 5000;

} // namespace

TWindowStatus::TWindowStatus(QWidget &window)
    : QObject(&window), FBar(new QStatusBar(&window)), FKnotLabel(new QLabel(FBar)),
      FRecoveryLabel(new QLabel(FBar))
{
    FBar->setObjectName(QStringLiteral("stbMain"));
    FKnotLabel->setObjectName(QStringLiteral("lblKnot"));
    FRecoveryLabel->setObjectName(QStringLiteral("lblRecovery"));
    FRecoveryLabel->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    FRecoveryLabel->hide();
    FBar->addPermanentWidget(FRecoveryLabel);
    FBar->addPermanentWidget(FKnotLabel);
}

void TWindowStatus::ShowTimed(const QString &Text)
{
    FBar->showMessage(Text, kTimedMessageMs);
    FTimed.start();
}

void TWindowStatus::ShowTip(const QString &Tip)
{
    // FTimed is invalid until the first timed message. A hint arriving 2000 ms after one is
    // dropped, not queued.
    if (!FTimed.isValid() || FTimed.hasExpired(kTimedMessageMs))
        FBar->showMessage(Tip);
}

void TWindowStatus::ShowKnot(const QString &Text)
{
    FKnotLabel->setText(Text);
}

void TWindowStatus::ShowWorkKept(bool Kept, const QString &Reason)
{
    FRecoveryLabel->setText(tr("未保存的修改没有备份"));
    FRecoveryLabel->setToolTip(tr("无法写入恢复文件：%1\n程序意外退出时，未保存的修改将会丢失。请保存设计。").arg(Reason));
    FRecoveryLabel->setVisible(!Kept);
}
