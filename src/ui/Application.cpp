/*
 * Wraps event delivery so that an exception thrown by a handler ends in a message box, and
 * supplies the program's font and its standard message boxes. The constructor sets the names and
 * the font once the QApplication base exists. From then on notify passes what it catches to
 * ShowException, which picks a text by the exception's type and hands it to ShowError. The helpers
 * are static, so code that catches its own errors can report them the same way.
 */
#include "ui/Application.h"

#include "language/InterfaceLanguage.h"
#include "platform/Error.h"
#include "platform/FontDescription.h"
#include "ui/Edition.h"

#include <QFont>
#include <QMessageBox>
#include <new>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: the platform would append it to every window's caption, which
    // already names the product; message boxes are given the title directly.
    setOrganizationName(QStringLiteral("KnotPlate"));
    // A QSettings made without arguments finds its store by these two names, so they must be set
    // before the first one is created.
    setApplicationName(QStringLiteral("KnotPlate"));
    UseUiFont();
}

void TApplication::UseUiFont()
{
    const QStringList song = knot::SongFaceSubstitutes();
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("新宋体"), song);
    setFont(UiFont());
}

QFont TApplication::UiFont(const QString &ChineseFace)
{
    QFont font(knot::InterfaceLanguage::Current() == knot::UiLanguage::English ? QStringLiteral("WenQuanYi Zen Hei")
                                                                               : ChineseFace);
    font.setPixelSize(12);
    return font;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt does not support exceptions travelling through its event loop, so they have to stop here.
    // An event whose handler threw is reported as not handled.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
    }
    return false;
}

void TApplication::ShowException(const std::exception_ptr &error)
{
    // Throwing the stored exception again lets the catch clauses sort it by type. bad_alloc
    // derives from std::exception and so must be caught before it.
    try {
        std::rethrow_exception(error);
    } catch (const knot::KnotError &e) {
        ShowError(e.message());
    } catch (const std::bad_alloc &) {
        ShowError(QCoreApplication::translate("Application", "内存不足，无法完成这个操作。"));
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QCoreApplication::translate("Application", "发生了未知的错误。"));
    }
}

QString TApplication::ProductTitle()
{
    return knot::edition::ProductTitle();
}

void TApplication::ShowError(const QString &message)
{
    QMessageBox::critical(activeWindow(), ProductTitle(), message, QMessageBox::Ok);
}

void TApplication::ShowMessage(QWidget *Parent, const QString &Text, bool Selectable)
{
    QMessageBox box(QMessageBox::NoIcon, ProductTitle(), Text, QMessageBox::Ok, Parent);
    if (Selectable)
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

bool TApplication::Ask(QWidget *Parent, const QString &Text)
{
    QMessageBox box(QMessageBox::Question, ProductTitle(), Text, QMessageBox::Yes | QMessageBox::No, Parent);
    box.setDefaultButton(QMessageBox::No);
    // Closing the box with Escape counts as No too, so only a deliberate Yes gives true.
    return box.exec() == QMessageBox::Yes;
}
