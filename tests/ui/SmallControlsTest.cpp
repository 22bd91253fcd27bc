#include "ui/ColorBox.h"
#include "ui/FontNameBox.h"
#include "ui/UpDown.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCollator>
#include <QColorDialog>
#include <QSet>
#include <QTimer>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <optional>

// The default locale for the guard's lifetime.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(FBefore); }
    DefaultLocale(const DefaultLocale &) = delete;
    DefaultLocale &operator=(const DefaultLocale &) = delete;

private:
    QLocale FBefore;
};

class SmallControlsTest : public QObject {
    Q_OBJECT

private slots:
    void spinButtonStepsWithinItsRangeWithoutWrapping_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("steps"); // positive up, negative down
        QTest::addColumn<int>("expected");
        QTest::newRow("one up") << 45 << 1 << 90;
        QTest::newRow("stops at the top") << 340 << 1 << 360;
        QTest::newRow("no wrap past the top") << 360 << 3 << 360;
        QTest::newRow("stops at the bottom") << 30 << -1 << 0;
        QTest::newRow("no wrap past the bottom") << 45 << -3 << 0;
    }

    void spinButtonStepsWithinItsRangeWithoutWrapping()
    {
        QFETCH(int, start);
        QFETCH(int, steps);
        QFETCH(int, expected);
        QLineEdit edit;
        TUpDown spin;
        spin.setMinimum(0);
        spin.setMaximum(360);
        spin.setIncrement(45);
        spin.SetAssociate(&edit);
        spin.setPosition(start);
        const char *button = steps > 0 ? "up" : "down";
        for (int i = 0; i < std::abs(steps); ++i)
            QTest::mouseClick(spin.findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
        QCOMPARE(spin.Position(), expected);
        QCOMPARE(edit.text(), QString::number(expected));
    }

    void spinButtonWritesOnlyWhenItsPositionChanges()
    {
        QLineEdit edit;
        TUpDown spin;
        spin.setMinimum(8);
        spin.setMaximum(500);
        spin.setPosition(32);
        spin.SetAssociate(&edit);
        edit.setText(QStringLiteral("600")); // typed, out of range: the partner keeps 32
        QSignalSpy changes(&edit, &QLineEdit::textChanged);
        spin.setPosition(32);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(edit.text(), QStringLiteral("600"));
        spin.setPosition(1000); // clamped
        QCOMPARE(spin.Position(), 500);
        QCOMPARE(edit.text(), QStringLiteral("500"));
        QCOMPARE(changes.count(), 1);
        spin.setPosition(1234); // clamps to the position it has: nothing
        QCOMPARE(changes.count(), 1);

        QTest::keyClick(&edit, Qt::Key_Down);
        QCOMPARE(edit.text(), QStringLiteral("499"));
        QTest::keyClick(&edit, Qt::Key_Up);
        QTest::keyClick(&edit, Qt::Key_Up);
        QCOMPARE(edit.text(), QStringLiteral("500"));
    }

    void colourBoxOffersTheSixteenStandardColours()
    {
        TColorBox box;
        QCOMPARE(box.count(), 17);
        QCOMPARE(box.itemText(16), QStringLiteral("其他颜色..."));
        box.setSelectedName(QStringLiteral("yellow"));
        QCOMPARE(box.Selected(), knot::clYellow);
        QCOMPARE(box.currentText(), QStringLiteral("黄色"));
        box.SetSelected(knot::MakeColor(0, 128, 128));
        QCOMPARE(box.SelectedName(), QStringLiteral("teal"));
        QCOMPARE(box.count(), 17); // a standard colour needs no row of its own
    }

    // A colour the program sets (a design file, the command line) that is not standard shows
    // as one custom row above 其他颜色..., which the next such colour reuses.
    void colourBoxShowsAnOwnColourSetByTheProgram()
    {
        TColorBox box;
        box.SetSelected(knot::MakeColor(1, 2, 3));
        QCOMPARE(box.Selected(), knot::MakeColor(1, 2, 3));
        QCOMPARE(box.count(), 18);
        QCOMPARE(box.currentIndex(), 16);
        QCOMPARE(box.currentText(), QStringLiteral("#010203"));
        QCOMPARE(box.SelectedName(), QStringLiteral("#010203"));
        QCOMPARE(box.itemText(17), QStringLiteral("其他颜色..."));
        box.SetSelected(knot::clRed);
        QCOMPARE(box.SelectedName(), QStringLiteral("red"));
        box.setSelectedName(QStringLiteral("#A0B0C0"));
        QCOMPARE(box.Selected(), knot::MakeColor(0xA0, 0xB0, 0xC0));
        QCOMPARE(box.count(), 18);
        QCOMPARE(box.currentIndex(), 16);
        QCOMPARE(box.itemIcon(16).pixmap(20, 12).toImage().pixelColor(10, 6), QColor(0xA0, 0xB0, 0xC0));
    }

    // 其他颜色... opens the colour dialog; what the user picks there is the box's colour when
    // any receiver of the change looks, and a cancelled dialog leaves the colour as it was.
    void colourBoxOtherColoursAsksTheColourDialog()
    {
        TColorBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.SetSelected(knot::clRed);
        QList<TColor> seen; // what a receiver connected after the box finds
        connect(&box, &QComboBox::currentIndexChanged, &box, [&] { seen << box.Selected(); });

        // Picked from the dropped-down list.
        AnswerColorDialog(QColor(200, 100, 50));
        QTest::mouseClick(&box, Qt::LeftButton);
        QAbstractItemView *list = box.view();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(box.Selected(), knot::MakeColor(200, 100, 50));
        QCOMPARE(seen, QList<TColor>{knot::MakeColor(200, 100, 50)});
        QCOMPARE(box.currentText(), QStringLiteral("#C86432"));
        QCOMPARE(box.count(), 18);

        // Cancelled: the colour and its row stay.
        seen.clear();
        AnswerColorDialog(std::nullopt);
        QTest::keyClick(&box, Qt::Key_End);
        QCOMPARE(box.Selected(), knot::MakeColor(200, 100, 50));
        QCOMPARE(box.currentIndex(), 16);
        QCOMPARE(seen, QList<TColor>{knot::MakeColor(200, 100, 50)});
        QCOMPARE(FColorDialogsAnswered, 2);
    }

    // Outside a Chinese locale, whatever the locale the test runs under.
    void fontBoxListsTheInstalledFamiliesSorted()
    {
        const DefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        TFontNameBox box;
        box.FillInstalledFamilies();
        QVERIFY(box.count() > 0);
        QCOMPARE(box.currentIndex(), -1);
        QStringList shown;
        for (int i = 0; i < box.count(); ++i)
            shown << box.itemText(i);
        QVERIFY(shown.contains(QStringLiteral("WenQuanYi Zen Hei")));
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        QVERIFY(std::is_sorted(shown.begin(), shown.end(), collator));
        QVERIFY(!box.isEditable());
        QCOMPARE(box.maxVisibleItems(), 32);

        box.SelectName(QStringLiteral("WenQuanYi Zen Hei"));
        QCOMPARE(box.currentText(), QStringLiteral("WenQuanYi Zen Hei"));
        box.SelectName(QStringLiteral("AR PL UMing CN"));
        box.SelectName(QStringLiteral("文泉驿正黑")); // another of its names, as a design may carry
        QCOMPARE(box.currentText(), QStringLiteral("WenQuanYi Zen Hei"));
        box.SelectName(QStringLiteral("No Such Family"));
        QCOMPARE(box.currentIndex(), -1);
    }

    // Under a Chinese locale a family is listed once, under its Chinese name, and the layer
    // still gets the family; a family given with its foundry finds it too.
    void fontBoxShowsFamiliesInTheUsersLanguage()
    {
        TFontNameBox box;
        {
            const DefaultLocale chinese(QLocale(QLocale::Chinese, QLocale::China));
            box.FillInstalledFamilies();
        }
        QStringList shown, families;
        for (int i = 0; i < box.count(); ++i) {
            shown << box.itemText(i);
            families << box.itemData(i).toString();
        }
        QVERIFY(shown.contains(QStringLiteral("文泉驿正黑")));
        QVERIFY(!shown.contains(QStringLiteral("WenQuanYi Zen Hei")));
        QCOMPARE(families.count(QStringLiteral("WenQuanYi Zen Hei")), 1);
        QCOMPARE(QSet<QString>(families.begin(), families.end()).size(), families.size());
        for (const QString &family : families)
            QVERIFY2(!family.endsWith(QLatin1Char(']')), qPrintable(family));

        box.SelectName(QStringLiteral("WenQuanYi Zen Hei"));
        QCOMPARE(box.currentText(), QStringLiteral("文泉驿正黑"));
        QCOMPARE(box.SelectedFamily(), QStringLiteral("WenQuanYi Zen Hei"));
        box.SelectName(QStringLiteral("AR PL UMing CN"));
        box.SelectName(QStringLiteral("文泉驿正黑")); // as shown
        QCOMPARE(box.SelectedFamily(), QStringLiteral("WenQuanYi Zen Hei"));
        box.SelectName(QStringLiteral("WenQuanYi Zen Hei [WenQuanYi]"));
        QCOMPARE(box.SelectedFamily(), QStringLiteral("WenQuanYi Zen Hei"));
    }

private:
    int FColorDialogsAnswered = 0;

    // Answers the next colour dialog, once it is up: picks the colour and OK, or cancels.
    void AnswerColorDialog(std::optional<QColor> colour)
    {
        auto *poll = new QTimer(this);
        poll->setInterval(5);
        connect(poll, &QTimer::timeout, this, [this, poll, colour] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->deleteLater();
            poll->stop();
            ++FColorDialogsAnswered;
            QCOMPARE(dialog->objectName(), QStringLiteral("dlgOtherColor"));
            if (colour) {
                dialog->setCurrentColor(*colour);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        poll->start();
    }
};

QTEST_MAIN(SmallControlsTest)
#include "SmallControlsTest.moc"
