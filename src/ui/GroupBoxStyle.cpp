/*
 * Creates Qt's Windows style once, owned by the application object, or falls back to the
 * application's current style if unavailable.
 */
#include "ui/GroupBoxStyle.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace knot {

QStyle *GroupBoxStyle()
{
    static QStyle *style = [] {
        QStyle *windows = QStyleFactory::create(QStringLiteral("Windows"));
        if (windows)
            windows->setParent(qApp);
        return windows ? windows : QApplication::style();
    }();
    return style;
}

} // namespace knot
