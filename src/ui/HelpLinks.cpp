#include "ui/HelpLinks.h"

#include "language/InterfaceLanguage.h"
#include "ui/AboutBox.h"
#include "ui/Application.h"
#include "ui/Edition.h"
#include "ui/HandlerRunner.h"
#include "ui/HelpWindow.h"
#include "ui/Shell.h"
#include "ui_MainWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QUrl>

#include <utility>

namespace {

const QColor kLinkColor(1, 57, 150);
const QColor kLinkHoverColor(65, 121, 214);

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// An edition's address as the shortcut keeps it, ending in "/".
QString WithTrailingSlash(const QString &address)
{
    return address.endsWith(QLatin1Char('/')) ? address : address + QLatin1Char('/');
}

} // namespace

THelpLinks::THelpLinks(QWidget &window, Ui::TfrmMain &ui, knot::HandlerRunner &runner)
    : QObject(&window), FWindow(window), ui(ui), FRunner(runner), frmAbout(new TfrmAbout(&window))
{
    // The labels are taller than their 12-pixel font: the installed Song face draws its
    // underline two pixels below the glyphs, where a 12-pixel label would cut it off.
    const QString site = knot::edition::SiteName();
    ui.GroupBox1->setTitle(tr("欢迎访问%1").arg(site));
    ui.lblHomeURL->setText(site + QLatin1Char(' ') + Utf8(knot::edition::kSiteHost));
    ui.lblBBSURL->setText(knot::edition::ForumName() + QLatin1Char(' ') + Utf8(knot::edition::kForumHost));
    ui.lblShortCut->setText(tr("在桌面上创建%1快捷方式").arg(site));
    int tag = 1;
    for (QLabel *link : {ui.lblHomeURL, ui.lblBBSURL, ui.lblShortCut}) {
        link->setProperty("Tag", tag++);
        link->setCursor(Qt::PointingHandCursor);
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, kLinkColor);
        link->setPalette(palette);
        link->installEventFilter(this);
    }
    ui.btnHelp->setEnabled(!HelpFile().isEmpty());
    connect(ui.btnHelp, &QPushButton::clicked, this, [this] { FRunner.Run([&] { btnHelpClick(); }); });
    connect(ui.btnAbout, &QPushButton::clicked, this, [this] { FRunner.Run([&] { frmAbout->ShowModal(); }); });
}

// The help document next to the program, wherever the program was started from, else in
// the data folder an install puts it in.
QString THelpLinks::HelpFile()
{
    for (const QString &folder : knot::HelpFolders(QStringLiteral(KNOTPLATE_DATA_FROM_PROGRAM)))
        if (QString help = knot::FindHelpFile(folder, knot::InterfaceLanguage::Current()); !help.isEmpty())
            return help;
    return {};
}

// The text document shows in the program's own window: a desktop may open a text file
// with nothing, or with an editor. Another kind goes to the program the desktop has for it.
void THelpLinks::btnHelpClick()
{
    const QString help = HelpFile();
    if (help.isEmpty())
        return;
    const QFileInfo found(help);
    const QString text = found.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0
                             ? help
                             : found.dir().filePath(found.completeBaseName() + QLatin1String(".txt"));
    if (QFileInfo::exists(text)) {
        if (!frmHelp)
            frmHelp = new TfrmHelp(&FWindow);
        frmHelp->ShowFile(text);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        TApplication::ShowMessage(
            &FWindow, tr("没有能打开帮助文件的程序。帮助文件在：\n%1").arg(QDir::toNativeSeparators(help)), true);
}

void THelpLinks::OpenAddress(const QString &Address)
{
    if (!QDesktopServices::openUrl(QUrl(Address)))
        TApplication::ShowMessage(
            &FWindow, tr("没有能打开网页的浏览器。请复制下面的网址，在浏览器中打开：\n%1").arg(Address), true);
}

bool THelpLinks::eventFilter(QObject *watched, QEvent *event)
{
    // Checked by type first: a label that is being destroyed is no longer one.
    if (auto *link = qobject_cast<QLabel *>(watched);
        link && (link == ui.lblHomeURL || link == ui.lblBBSURL || link == ui.lblShortCut))
        return LinkLabelEvent(link, event);
    return QObject::eventFilter(watched, event);
}

bool THelpLinks::LinkLabelEvent(QLabel *Label, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::Enter:
        FRunner.Run([&] { ShowHover(Label, true); });
        return false;
    case QEvent::Leave:
        FRunner.Run([&] { ShowHover(Label, false); });
        return false;
    case QEvent::MouseButtonPress: // kept, so that the release comes back to the label
        if (static_cast<QMouseEvent *>(Event)->button() != Qt::LeftButton)
            return false;
        FPressedLink = Label;
        return true;
    case QEvent::MouseButtonDblClick: // the second press of a double click starts no click
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        const bool pressed = std::exchange(FPressedLink, nullptr) == Label;
        if (pressed && mouse->button() == Qt::LeftButton && Label->rect().contains(mouse->position().toPoint()))
            FRunner.Run([&] { lblHomeBBSURLClick(Label); });
        return true;
    }
    default:
        return false;
    }
}

void THelpLinks::ShowHover(QLabel *Sender, bool Over)
{
    QPalette palette = Sender->palette();
    palette.setColor(QPalette::WindowText, Over ? kLinkHoverColor : kLinkColor);
    Sender->setPalette(palette);
    QFont font = Sender->font();
    font.setUnderline(Over);
    Sender->setFont(font);
}

void THelpLinks::lblHomeBBSURLClick(QLabel *Sender)
{
    namespace edition = knot::edition;
    switch (Sender->property("Tag").toInt()) {
    case 1:
        OpenAddress(Utf8(edition::kSiteAddress));
        break;
    case 2:
        OpenAddress(Utf8(edition::kForumAddress));
        break;
    default:
        // The first failure ends the command: no second shortcut, no message.
        knot::CreateUrlShortcut(edition::SiteName(), WithTrailingSlash(Utf8(edition::kSiteAddress)));
        knot::CreateUrlShortcut(edition::ForumName(), WithTrailingSlash(Utf8(edition::kForumAddress)));
        TApplication::ShowMessage(&FWindow, tr("已将网站的快捷方式建立在桌面上。"));
        break;
    }
}
