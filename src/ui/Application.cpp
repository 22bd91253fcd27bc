#include "ui/Application.h"

#include "platform/Error.h"

#include <QMessageBox>
#include <new>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("KnotPlate"));
    setApplicationDisplayName(QStringLiteral("结艺字版"));
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const knot::KnotError &error) {
        ShowError(error.message());
    } catch (const std::bad_alloc &) {
        ShowError(QStringLiteral("内存不足，无法完成这个操作。"));
    } catch (const std::exception &error) {
        ShowError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void TApplication::ShowError(const QString &message)
{
    QMessageBox::critical(activeWindow(), applicationDisplayName(), message, QMessageBox::Ok);
}
