#include "ui/WindowStatus.h"

#include <QLabel>
#include <QStatusBar>

namespace {

constexpr int kTimedMessageMs = 5000;

} // namespace

TWindowStatus::TWindowStatus(QWidget &window)
    : QObject(&window), FBar(new QStatusBar(&window)), FKnotLabel(new QLabel(FBar))
{
    FBar->setObjectName(QStringLiteral("stbMain"));
    FKnotLabel->setObjectName(QStringLiteral("lblKnot"));
    FBar->addPermanentWidget(FKnotLabel);
}

void TWindowStatus::ShowTimed(const QString &Text)
{
    FBar->showMessage(Text, kTimedMessageMs);
    FTimed.start();
}

void TWindowStatus::ShowTip(const QString &Tip)
{
    if (!FTimed.isValid() || FTimed.hasExpired(kTimedMessageMs))
        FBar->showMessage(Tip);
}

void TWindowStatus::ShowKnot(const QString &Text)
{
    FKnotLabel->setText(Text);
}
