/*
 * Filters Qt's log by severity: a handler drops the lower levels and passes the rest to the
 * handler it replaced, kept in previousHandler.
 */
#include "platform/QtMessages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace knot {

namespace {

QtMessageHandler previousHandler = nullptr;

void PassSeriousMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    if (previousHandler) {
        previousHandler(type, context, message);
        return;
    }
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fputs(line.constData(), stderr);
}

} // namespace

void KeepQtChatterOut()
{
    if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        return;
    const QtMessageHandler previous = qInstallMessageHandler(PassSeriousMessages);
    // On a second call the handler found is our own; storing it would make PassSeriousMessages
    // call itself without end.
    if (previous != PassSeriousMessages)
        previousHandler = previous;
}

} // namespace knot
