#include "ui/ColorBox.h"
#include "ui/FontNameBox.h"
#include "ui/UpDown.h"

#include <QCollator>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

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
        QCOMPARE(box.count(), 16);
        box.setSelectedName(QStringLiteral("yellow"));
        QCOMPARE(box.Selected(), knot::clYellow);
        QCOMPARE(box.currentText(), QStringLiteral("黄色"));
        box.SetSelected(knot::MakeColor(1, 2, 3)); // not a standard colour: the selection stays
        QCOMPARE(box.Selected(), knot::clYellow);
        box.SetSelected(knot::MakeColor(0, 128, 128));
        QCOMPARE(box.SelectedName(), QStringLiteral("teal"));
    }

    void fontBoxListsTheInstalledFamiliesSorted()
    {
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
        box.SelectName(QStringLiteral("No Such Family"));
        QCOMPARE(box.currentIndex(), -1);
    }
};

QTEST_MAIN(SmallControlsTest)
#include "SmallControlsTest.moc"
