#include "ui/Application.h"

#include "UiTestSupport.h"
#include "ui/Edition.h"
#include "ui/MainWindow.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using knot::test::ChooseFile;
using knot::test::ModalAnswerer;

namespace {

QString ProductTitle()
{
    return QString::fromUtf8(knot::edition::kProductTitle);
}

// What Qt's platform windows (xcb, Windows) put in a title bar: the window's title, then
// the application's display name when one was set and the title does not already end
// with it.
QString CaptionAsShown(QString caption)
{
    const QString name = QGuiApplication::applicationDisplayName();
    if (name != QCoreApplication::applicationName() && !caption.endsWith(name))
        caption += QStringLiteral(" \u2014 ") + name;
    return caption;
}

} // namespace

// The designer's application object as the program makes it.
class ApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void captionsCarryTheTitleOnce()
    {
        TfrmMain w;
        // The design's name comes first; the product and edition end the caption, once.
        const QString label = QString::fromUtf8(knot::edition::kEditionLabel);
        const QString shown = CaptionAsShown(w.windowTitle());
        QCOMPARE(shown.count(ProductTitle()), 1);
        QVERIFY2(shown.endsWith(ProductTitle() + QLatin1Char(' ') + label), qPrintable(shown));
        // Nor is anything added to the dialogs' captions.
        auto *dialog = w.findChild<QDialog *>(QStringLiteral("frmImageEffect"));
        QVERIFY(dialog);
        QCOMPARE(CaptionAsShown(dialog->windowTitle()), QStringLiteral("调整图片"));
    }

    void messageBoxesAreTitledWithTheProduct()
    {
        QTemporaryDir dir;
        const QString gif = dir.filePath(QStringLiteral("a.pcx"));
        QFile file(gif);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("GIF89a");
        file.close();

        ModalAnswerer answers;
        TApplication::ShowError(QStringLiteral("出错了"));
        TfrmMain w;
        w.show();
        answers.SetFileAnswer(ChooseFile(gif));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btnLoadImage")), Qt::LeftButton);
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen.at(1).text, QStringLiteral("对不起，暂时不支持此格式的图片文件。"));
        for (const knot::test::SeenMessage &box : answers.seen)
            QCOMPARE(CaptionAsShown(box.title), ProductTitle());
    }
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
