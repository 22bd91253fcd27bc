/*
 * Shows a help text in a read-only window that is reused: each ShowFile reads the file afresh,
 * replaces the text and brings the window forward.
 */
#include "ui/HelpWindow.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(QWidget *parent) : QWidget(parent, Qt::Window), memHelp(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(tr("帮助"));
    memHelp->setObjectName(QStringLiteral("memHelp"));
    memHelp->setReadOnly(true);
    memHelp->setLineWrapMode(QPlainTextEdit::NoWrap); // the help lays out its own lines
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memHelp);
    resize(720, 560);
}

void TfrmHelp::ShowFile(const QString &Path)
{
    QFile file(Path);
    // Thrown before the text or the window is touched, so an earlier help text stays as it was.
    if (!file.open(QIODevice::ReadOnly))
        throw knot::KnotError(
            tr("无法读取帮助文件“%1”：%2。").arg(QDir::toNativeSeparators(Path), file.errorString()));
    memHelp->setPlainText(QString::fromUtf8(file.readAll()));
    if (!FPlaced && parentWidget()) { // first over the window; later where the user left it
        // With a parent centred at (800, 500) and a 720 by 560 window, the corner goes to (441,
        // 221).
        move(parentWidget()->window()->geometry().center() - rect().center());
        FPlaced = true;
    }
    show();
    raise();
    activateWindow();
}
