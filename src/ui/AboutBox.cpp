#include "ui/AboutBox.h"

#include "platform/ProgramVersion.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

// The picture (resource :/about/AboutBox.jpg) is a plate drawn by the program's own
// command-line renderer, 480 x 220 pixels as it comes out (115 x 50 knots of 4 pixels
// inside the 10-pixel frame):
//   knotplate-cli render -o src/ui/AboutBox.jpg --width 115 --height 50 --knot-size 4
//       --text 结艺字版 --font "AR PL UMing CN" --font-size 20 --bold --left -5 --top -5
//       --text KnotPlate --font "DejaVu Sans" --font-size 9 --bold --left 17 --top 28

namespace {

constexpr int kLicenceHeight = 20; // the line under the picture

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Image1(new QLabel(this)), lblLicence(new QLabel(this))
{
    // The widgets library is linked statically; naming the resource keeps it in.
    Q_INIT_RESOURCE(AboutBox);
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("关于..."));
    setFixedSize(480, 220 + kLicenceHeight);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/about/AboutBox.jpg")));
    Image1->setGeometry(0, 0, 480, 220);
    Image1->installEventFilter(this);
    lblLicence->setObjectName(QStringLiteral("lblLicence"));
    lblLicence->setText(knot::LicenceLine());
    lblLicence->setAlignment(Qt::AlignCenter);
    lblLicence->setGeometry(0, 220, 480, kLicenceHeight);
    lblLicence->installEventFilter(this);
}

int TfrmAbout::ShowModal()
{
    const QScreen *display = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (display)
        move(display->availableGeometry().center() - rect().center());
    return exec();
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // A click: the left button let go over the picture or line it went down on.
    if (watched != Image1 && watched != lblLicence)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && static_cast<QLabel *>(watched)->rect().contains(mouse->position().toPoint()))
            Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::Image1Click()
{
    close();
}
