/*
 * Drives the image effect dialog through its real widgets, with simulated keys, clicks and timers,
 * and compares what it shows with what the effect pipeline makes of the same picture and settings.
 * Before each test row a new dialog gets a small coloured picture and is shown; afterwards it is
 * destroyed, and a message box that the test did not account for makes the row fail. The fixture
 * keeps its own copy of the current picture, from which the helpers compute the expected preview,
 * so pictures normally go in through Load. Controls are found by object name, and the stored
 * settings outlive a single test.
 */
#include "ui/ImageEffectDialog.h"

#include "UiTestSupport.h"
#include "layers/AutoThreshold.h"
#include "layers/ImageEffect.h"
#include "layers/PictureFit.h"
#include "platform/Error.h"
#include "platform/Raster.h"
#include "ui/Application.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

using knot::test::ModalAnswerer;

namespace {

using Positions = QList<QPair<QString, int>>;

// A picture in which every setting changes some pixels: red across, green down, blue both ways.
QImage ColourPicture(int width, int height)
{
    // Dividing by the full width and height keeps the channels below their tops: at 40 wide the
    // last column has red 39 * 255 / 40 = 248. Neighbouring pixels mostly differ, so a shifted,
    // mirrored or wrongly scaled preview does not compare equal by chance.
    QImage picture = knot::NewRaster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) * 127 / (width + height)));
    return picture;
}

// Every field set away from its start value.
TImageEffectData EverySetting()
{
    // The two scales differ on purpose, 80 and 150: if loading a record let the ticked lock couple
    // them, the record read back would no longer match. Dither is not set here and has a test to
    // itself.
    TImageEffectData d;
    d.Red = 10;
    d.Green = -20;
    d.Blue = 30;
    d.Brightness = 15;
    d.Contrast = 25;
    d.Saturation = -30;
    d.ColorSplit = 128;
    d.Invert = true;
    d.RateWidth = 80;
    d.RateHeight = 150;
    d.Angle = 30;
    d.Flip = true;
    d.Flop = true;
    return d;
}

// The ten value rows as the form has them: range and start value.
struct FormRow {
    // Appended to "sb" it gives the object name of the row's scroll bar, appended to "edt" that of
    // its text box.
    const char *suffix;
    int minimum;
    int maximum;
    int start;
};
// These numbers are the expected values themselves, not read from the dialog, so a changed range
// or start value in the form has to be changed here as well.
constexpr FormRow kRows[] = {{"Red", -100, 100, 0},      {"Green", -100, 100, 0},      {"Blue", -100, 100, 0},
                             {"Brightness", -100, 100, 0}, {"Contrast", -100, 100, 0},   {"Saturation", -100, 100, 0},
                             {"ColorSplit", 0, 255, 0},    {"DstX", 5, 400, 100},        {"DstY", 5, 400, 100},
                             {"RotateAngle", 0, 360, 0}};

} // namespace

// Qt Test calls init and cleanup around every row of every test, so no test sees another's dialog.
// A slot whose name ends in _data fills the table for the test of the same name and is not run as
// a test. Settings written by one test do persist into the next.
class ImageEffectDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmImageEffect> dlg;
    // Answers every message box; a message no test expects fails the test at its end.
    std::unique_ptr<ModalAnswerer> answers;
    // The expected preview is computed from this, so it has to be the picture the dialog holds. A
    // test that calls SetSourceBitmap directly leaves the two apart and can't use VerifyPreview.
    QImage source = ColourPicture(40, 30);

    // A missing control aborts the whole run. A QVERIFY would only leave this helper, which has to
    // return a pointer, and the caller would then go on with null. The type counts too: a control
    // of the right name but another class is not found.
    template <typename T>
    T *Get(const QString &name)
    {
        T *child = dlg->findChild<T *>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }
    QLineEdit *Edit(const QString &name) { return Get<QLineEdit>(name); }
    QScrollBar *Bar(const QString &name) { return Get<QScrollBar>(name); }
    QCheckBox *Box(const char *name) { return Get<QCheckBox>(QLatin1String(name)); }
    QPushButton *Button(const char *name) { return Get<QPushButton>(QLatin1String(name)); }
    QWidget *PreviewControl() { return Get<QWidget>(QStringLiteral("FPreview")); }

    // Selecting everything first makes the first accepted key replace the old text. The keys
    // arrive one at a time, so the dialog reacts to each intermediate text: "150" passes through
    // "1" and "15".
    void Retype(const QString &edit, const QString &keys)
    {
        Edit(edit)->selectAll();
        QTest::keyClicks(Edit(edit), keys);
    }

    // Reads the settings back from the dialog into a fresh record, which makes it the counterpart
    // of SetEffectData in the comparisons.
    TImageEffectData Shown()
    {
        TImageEffectData data;
        dlg->GetEffectData(data);
        return data;
    }

    // The preview is what the pipeline makes of the source with these settings, one
    // control pixel per picture pixel, and the controls show the same settings.
    void VerifyPreview(const TImageEffectData &expected)
    {
        // The settings are compared first, so a wrong control is reported as such and not as a
        // wrong picture. ApplyImageEffect changes the image it is given, hence the copy of source
        // below. By default a failed check leaves only this helper: the row counts as failed, but
        // the calling test runs on.
        QCOMPARE(Shown(), expected);
        QImage picture = source;
        knot::ApplyImageEffect(expected, picture);
        QCOMPARE(dlg->Preview(), picture);
        VerifyFills(picture.size());
    }

    // The preview shows a result of this size magnified a whole number of times, as often
    // as fits the scroll box without scroll bars (once for a result larger than the box).
    void VerifyFills(QSize result)
    {
        const QSize shown = PreviewControl()->size();
        // An empty result such as 0x40 can't be magnified, and the division by its width below
        // would be a division by zero. The control then has to have exactly the result's size.
        if (result.isEmpty()) {
            QCOMPARE(shown, result);
            return;
        }
        // Taken from the width alone and rounded down; the comparison of both sides that follows
        // catches the rest. For a 40x30 result, a control of 400x300 gives 10 and passes, while
        // 405x300 also gives 10 and fails.
        const int scale = shown.width() / result.width();
        QVERIFY(scale >= 1);
        QCOMPARE(shown, result * scale);
        // maximumViewportSize is the room as it would be without scroll bars, so the limit does
        // not depend on whether they happen to be showing. The 8 pixels are the margin around the
        // preview, 4 on each side.
        const QSize room = Get<QScrollArea>(QStringLiteral("ScrollBox1"))->maximumViewportSize() - QSize(8, 8);
        // At scale 1 the result may be larger than the room, since it is never shown smaller than
        // its own size.
        if (scale > 1)
            QVERIFY(shown.width() <= room.width() && shown.height() <= room.height());
        // One step more has to overflow in at least one direction, otherwise the scale was chosen
        // too small. With a room of 420x400, a 40x30 result belongs at 10, because 11 would need
        // 440 across.
        const QSize more = result * (scale + 1);
        QVERIFY2(more.width() > room.width() || more.height() > room.height(),
                 qPrintable(QStringLiteral("%1 times %2x%3 in %4x%5")
                                .arg(scale)
                                .arg(result.width())
                                .arg(result.height())
                                .arg(room.width())
                                .arg(room.height())));
    }

    // Every scroll bar at its start value except those listed.
    void VerifyPositions(const Positions &changed)
    {
        // Goes through all ten rows, so a scroll bar that moved without being listed fails as
        // well. Entries are matched by the full object name, such as "sbRed"; if a name is listed
        // twice, the later value counts.
        for (const FormRow &row : kRows) {
            const QString bar = QStringLiteral("sb") + QLatin1String(row.suffix);
            int expected = row.start;
            for (const auto &[name, value] : changed)
                if (name == bar)
                    expected = value;
            QCOMPARE(Bar(bar)->value(), expected);
        }
    }

    void Load(const QImage &picture, const TImageEffectData &data)
    {
        // SetEffectData does not render, so RefreshPreview has to come last, once both picture and
        // record are in place. Callers may pass source itself: assigning a QImage to itself
        // changes nothing.
        source = picture;
        dlg->SetSourceBitmap(picture);
        dlg->SetEffectData(data);
        dlg->RefreshPreview();
    }

private slots:
    void initTestCase()
    {
        // Has to happen before the first dialog is built, because the font a new dialog ends up
        // with is checked below.
        TApplication::UseUiFont();
        QStandardPaths::setTestModeEnabled(true); // the remembered 显示结点 of the tests' own
        // Only after the switch to the test locations, or this would empty the settings of whoever
        // runs the tests. Starting empty matters because a new dialog takes the state of
        // chkShowKnots from there, and the first test expects it unticked.
        QSettings().clear();
    }

    void init()
    {
        // In place before the dialog exists, so that a message box raised while it is built or
        // loaded is answered and does not block the run.
        answers = std::make_unique<ModalAnswerer>();
        dlg = std::make_unique<TfrmImageEffect>();
        source = ColourPicture(40, 30);
        Load(source, TImageEffectData{});
        dlg->show();
        dlg->activateWindow();
        // Simulated keys, focus and the size of the scroll box need a window that is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    }

    void cleanup()
    {
        // The dialog goes first, so a message raised while it is torn down is still collected and
        // counted. A test that expects messages has to take them itself; what is left here is a
        // failure.
        dlg.reset();
        QCOMPARE(answers->TakeMessages(), QStringList());
        answers.reset();
    }

    void startsWithTheFormsRangesValuesAndTabOrder()
    {
        // A dialog of its own, because init has already loaded a record into the shared one.
        // Before any record is loaded the scroll bars have their start values but the text boxes
        // are still empty.
        TfrmImageEffect fresh;
        QCOMPARE(fresh.windowTitle(), QStringLiteral("调整图片"));
        QCOMPARE(fresh.size(), QSize(692, 418));
        QCOMPARE(fresh.windowType(), Qt::Tool);
        QVERIFY(fresh.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(fresh.font().family(), QStringLiteral("新宋体"));
        QCOMPARE(fresh.font().pixelSize(), 12);
        // font() only repeats the family that was asked for, while QFontInfo tells which font was
        // really found. This fails on a machine where the name resolves to some other font.
        QVERIFY2(QFontInfo(fresh.font()).family().contains(QLatin1String("UMing")),
                 qPrintable(QFontInfo(fresh.font()).family()));
        QVERIFY(!fresh.Accepted);
        for (const FormRow &row : kRows) {
            const auto *bar = fresh.findChild<QScrollBar *>(QStringLiteral("sb") + QLatin1String(row.suffix));
            QVERIFY(bar);
            QCOMPARE(bar->minimum(), row.minimum);
            QCOMPARE(bar->maximum(), row.maximum);
            QCOMPARE(bar->value(), row.start);
            // The scroll bar's own page step is 1, so the jumps of five that Page Up and Page Down
            // make from a text box do not come from here.
            QCOMPARE(bar->pageStep(), 1);
            QCOMPARE(fresh.findChild<QLineEdit *>(QStringLiteral("edt") + QLatin1String(row.suffix))->text(),
                     QString());
        }
        QVERIFY(fresh.findChild<QCheckBox *>(QStringLiteral("chkLockRate"))->isChecked());
        for (const char *box : {"cbInvert", "cbDither", "cbFlip", "cbFlop", "chkShowKnots"})
            QVERIFY(!fresh.findChild<QCheckBox *>(QLatin1String(box))->isChecked());

        // Row by row the scroll bar, then the text box; each group's check boxes after its rows.
        QStringList expected;
        for (const char *suffix : {"Red", "Green", "Blue", "Brightness", "Contrast", "Saturation", "ColorSplit"})
            expected << QStringLiteral("sb") + QLatin1String(suffix) << QStringLiteral("edt") + QLatin1String(suffix);
        expected << QStringLiteral("cbInvert") << QStringLiteral("cbDither") << QStringLiteral("btnAutoSplit")
                 << QStringLiteral("sbDstX") << QStringLiteral("edtDstX") << QStringLiteral("sbDstY")
                 << QStringLiteral("edtDstY") << QStringLiteral("chkLockRate") << QStringLiteral("btnFit")
                 << QStringLiteral("sbRotateAngle") << QStringLiteral("edtRotateAngle") << QStringLiteral("cbFlip")
                 << QStringLiteral("cbFlop") << QStringLiteral("btnReset") << QStringLiteral("chkShowKnots")
                 << QStringLiteral("btnOK") << QStringLiteral("btnCancel") << QStringLiteral("ScrollBox1");
        QStringList chain;
        QWidget *first = fresh.findChild<QWidget *>(QStringLiteral("sbRed"));
        QWidget *w = first;
        // The focus chain is a ring that also runs through widgets not under test, so only listed
        // names are collected and the walk ends when it is back at sbRed. Testing the condition at
        // the end is needed because the walk starts on that same widget. The loop over kRows has
        // already shown that sbRed exists.
        do {
            if (expected.contains(w->objectName())) {
                QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
                chain << w->objectName();
            }
            w = w->nextInFocusChain();
        } while (w != first);
        QCOMPARE(chain, expected);
    }

    void loadingKeepsTheRecordAndRendersWhenAsked()
    {
        // Kept to show that SetEffectData alone changes the controls but neither the picture nor
        // the size line.
        const QString lineBefore = dlg->SizeLine();
        const QImage previewBefore = dlg->Preview();
        const TImageEffectData data = EverySetting();
        dlg->SetEffectData(data); // the lock is ticked, the two scales differ
        QCOMPARE(Shown(), data);
        QCOMPARE(Edit(QStringLiteral("edtDstX"))->text(), QStringLiteral("80"));
        QCOMPARE(Edit(QStringLiteral("edtDstY"))->text(), QStringLiteral("150"));
        QCOMPARE(Edit(QStringLiteral("edtSaturation"))->text(), QStringLiteral("-30"));
        QCOMPARE(dlg->Preview(), previewBefore); // the owner renders next
        QCOMPARE(dlg->SizeLine(), lineBefore);
        dlg->RefreshPreview();
        VerifyPreview(data);

        // Values beyond a row's range are held at its ends.
        TImageEffectData beyond;
        beyond.Red = -300;
        beyond.RateWidth = 2;
        beyond.Angle = 400;
        dlg->SetEffectData(beyond);
        dlg->RefreshPreview();
        TImageEffectData held;
        // Each value stops at the nearer end: -300 becomes -100, 2 becomes 5, and 400 becomes 360,
        // not 40 as a turn wrapped around would give. The dialog has to return the held values,
        // not the ones it was given.
        held.Red = -100;
        held.RateWidth = 5;
        held.Angle = 360;
        VerifyPreview(held);
        QCOMPARE(Edit(QStringLiteral("edtDstX"))->text(), QStringLiteral("5"));
    }

    void typedValuesMoveTheirScrollBarWhileInRange_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Positions>("positions");
        const auto p = [](const char *bar, int value) { return qMakePair(QString::fromLatin1(bar), value); };
        QTest::newRow("negative") << "edtRed" << "-40" << "-40" << Positions{p("sbRed", -40)};
        // A minus alone is the beginning of a number, so it stays in the box, moves nothing and
        // raises no message.
        QTest::newRow("a lone minus waits") << "edtRed" << "-" << "-" << Positions{};
        QTest::newRow("no minus where nothing is negative")
            << "edtColorSplit" << "-12" << "12" << Positions{p("sbColorSplit", 12)};
        // The refused key never reaches the box, so the selected "100" is not replaced either.
        QTest::newRow("no minus in a scale") << "edtDstX" << "-" << "100" << Positions{};
        QTest::newRow("letters and blanks swallowed")
            << "edtBrightness" << "4a b2" << "42" << Positions{p("sbBrightness", 42)};
        QTest::newRow("a leading zero is rewritten") << "edtContrast" << "07" << "7" << Positions{p("sbContrast", 7)};
        // 5 and 50 are scales; 500 is not and changes nothing. The lock carries the width to the height.
        QTest::newRow("500 in a scale") << "edtDstX" << "500" << "500"
                                        << Positions{p("sbDstX", 50), p("sbDstY", 50)};
        // "1" lies below the smallest scale of 5 and moves nothing; 15 and then 150 are taken, and
        // the width follows both times.
        QTest::newRow("the lock carries the height to the width")
            << "edtDstY" << "150" << "150" << Positions{p("sbDstX", 150), p("sbDstY", 150)};
        // Traced key by key: "-" waits, "-1" and "-10" move the bar, and "-101" is out of range
        // and leaves it at -10 while the box keeps what was typed. In the same way 361 below stops
        // at 36.
        QTest::newRow("below the range") << "edtSaturation" << "-101" << "-101" << Positions{p("sbSaturation", -10)};
        QTest::newRow("beyond a full turn") << "edtRotateAngle" << "361" << "361"
                                            << Positions{p("sbRotateAngle", 36)};
    }

    void typedValuesMoveTheirScrollBarWhileInRange()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(Positions, positions);
        Retype(edit, typed);
        QCOMPARE(Edit(edit)->text(), text);
        VerifyPositions(positions);
        // Comparing Shown() with itself proves nothing about the settings, which VerifyPositions
        // has just checked. The point is that the preview has been rendered again with them.
        VerifyPreview(Shown());
    }

    void theLockCouplesOnlyTheUsersChanges()
    {
        QVERIFY(Box("chkLockRate")->isChecked());
        // One step from 100 to 101 on the width, and the height has to follow, in its scroll bar
        // as well as in its text box.
        QTest::keyClick(Bar(QStringLiteral("sbDstX")), Qt::Key_Right); // the scroll bar's own keys
        VerifyPositions({{QStringLiteral("sbDstX"), 101}, {QStringLiteral("sbDstY"), 101}});
        QCOMPARE(Edit(QStringLiteral("edtDstY"))->text(), QStringLiteral("101"));

        QTest::mouseClick(Box("chkLockRate"), Qt::LeftButton);
        QVERIFY(!Box("chkLockRate")->isChecked());
        Retype(QStringLiteral("edtDstY"), QStringLiteral("150"));
        // With the lock off each scale moves alone: the width steps from 101 back to 100 while the
        // height stays at the typed 150.
        QTest::keyClick(Bar(QStringLiteral("sbDstX")), Qt::Key_Left);
        VerifyPositions({{QStringLiteral("sbDstX"), 100}, {QStringLiteral("sbDstY"), 150}});
        VerifyPreview(Shown());
    }

    void keysInATextBoxMoveItsScrollBar_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        QTest::newRow("Home") << "edtRotateAngle" << 90 << int(Qt::Key_Home) << 0 << 0;
        QTest::newRow("End") << "edtRotateAngle" << 90 << int(Qt::Key_End) << 0 << 360;
        // Up lowers the value and Down raises it, as in a vertical scroll bar. Page Up and Page
        // Down move by 5, and a move past an end stops there: 3 minus 5 gives 0. Shift or Ctrl
        // makes no difference.
        QTest::newRow("Up") << "edtRed" << 0 << int(Qt::Key_Up) << 0 << -1;
        QTest::newRow("Up at the bottom") << "edtRed" << -100 << int(Qt::Key_Up) << 0 << -100;
        QTest::newRow("Down") << "edtRed" << 0 << int(Qt::Key_Down) << 0 << 1;
        QTest::newRow("Page Up") << "edtBlue" << 0 << int(Qt::Key_PageUp) << 0 << -5;
        QTest::newRow("Page Down with Shift") << "edtBlue" << 0 << int(Qt::Key_PageDown) << int(Qt::ShiftModifier)
                                              << 5;
        QTest::newRow("Page Up held at the bottom") << "edtColorSplit" << 3 << int(Qt::Key_PageUp) << 0 << 0;
        QTest::newRow("End in a scale") << "edtDstY" << 100 << int(Qt::Key_End) << int(Qt::ControlModifier) << 400;
        QTest::newRow("Left does nothing here") << "edtGreen" << 7 << int(Qt::Key_Left) << 0 << 7;
    }

    void keysInATextBoxMoveItsScrollBar()
    {
        QFETCH(QString, edit);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        // mid(3) cuts off "edt", so edtRed leads to sbRed.
        QScrollBar *bar = Bar(QStringLiteral("sb") + edit.mid(3));
        QTest::mouseClick(Box("chkLockRate"), Qt::LeftButton); // one scale on its own
        bar->setValue(start);
        QTest::keyClick(Edit(edit), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(bar->value(), expected);
        QCOMPARE(Edit(edit)->text(), QString::number(expected));
        // Setting the text leaves the cursor behind the last digit, so position 0 shows that the
        // Home key got through to the box after moving the scroll bar.
        if (key == Qt::Key_Home) // and the text box still handles the key
            QCOMPARE(Edit(edit)->cursorPosition(), 0);
        VerifyPreview(Shown());
    }

    void pastedNonsenseIsRefusedWithAMessage_data()
    {
        // Typing could not produce these texts, since unsuitable keys are dropped one by one. The
        // third is a proper number but larger than 2147483647, the most a 32-bit integer holds.
        QTest::addColumn<QString>("pasted");
        QTest::newRow("minus after a digit") << QStringLiteral("5-");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("beyond 32 bits") << QStringLiteral("99999999999");
        QTest::newRow("blanks around digits") << QStringLiteral(" 12 ");
    }

    void pastedNonsenseIsRefusedWithAMessage()
    {
        QFETCH(QString, pasted);
        // Gives the dialog a valid value to stay at: after the refusal both the scroll bar and the
        // preview still have to be those of 20.
        Retype(QStringLiteral("edtBrightness"), QStringLiteral("20"));
        const QImage preview = dlg->Preview();
        Edit(QStringLiteral("edtBrightness"))->selectAll();
        // insert sends no key events, so the filtering of keys is bypassed. It replaces the
        // selection in one go, and the text as a whole is refused with a single message.
        Edit(QStringLiteral("edtBrightness"))->insert(pasted); // as a paste does
        QCOMPARE(answers->TakeMessages(), QStringList{QStringLiteral("'%1' is not a valid integer value").arg(pasted)});
        QCOMPARE(Bar(QStringLiteral("sbBrightness"))->value(), 20);
        QCOMPARE(dlg->Preview(), preview);
    }

    void checkBoxesAndScrollBarsRenderAtOnce()
    {
        TImageEffectData expected;
        for (const char *box : {"cbInvert", "cbFlip", "cbFlop"})
            QTest::mouseClick(Box(box), Qt::LeftButton);
        expected.Invert = expected.Flip = expected.Flop = true;
        VerifyPreview(expected);
        QTest::keyClick(Bar(QStringLiteral("sbGreen")), Qt::Key_End);
        QTest::keyClick(Bar(QStringLiteral("sbColorSplit")), Qt::Key_Right);
        expected.Green = 100;
        // Zero leaves the picture in colour, so this single step from 0 to 1 is also what switches
        // the threshold on.
        expected.ColorSplit = 1;
        QCOMPARE(Edit(QStringLiteral("edtGreen"))->text(), QStringLiteral("100"));
        VerifyPreview(expected);
    }

    void resetRestoresTheStartValuesAndLeavesTheLock_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("lock off") << false;
        QTest::newRow("lock on") << true;
    }

    void resetRestoresTheStartValuesAndLeavesTheLock()
    {
        QFETCH(bool, locked);
        dlg->SetEffectData(EverySetting());
        dlg->RefreshPreview();
        // The lock is ticked in a new dialog, so one click makes the "off" case. It comes after
        // loading, so the two scales are 80 and 150 when the reset is pressed.
        if (!locked)
            QTest::mouseClick(Box("chkLockRate"), Qt::LeftButton);
        QTest::mouseClick(Button("btnReset"), Qt::LeftButton);
        QCOMPARE(Box("chkLockRate")->isChecked(), locked);
        // Also shows that the reset renders: the preview has to be the one of a fresh record,
        // without a call to RefreshPreview.
        VerifyPreview(TImageEffectData{});
        QCOMPARE(Edit(QStringLiteral("edtDstX"))->text(), QStringLiteral("100"));
        QCOMPARE(Edit(QStringLiteral("edtColorSplit"))->text(), QStringLiteral("0"));
    }

    void theSizeLineNamesTheResultAndTheSource_data()
    {
        QTest::addColumn<QSize>("sourceSize");
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("rateWidth");
        QTest::addColumn<int>("rateHeight");
        QTest::addColumn<QSize>("previewSize");
        QTest::addColumn<QString>("line");
        // The sizes are the pipeline's own and not simply swapped sides: 100x50 turned by 90
        // degrees comes out as 51x101, one pixel more each way. In the next row the odd source
        // sides 101 and 51 each lose a pixel at 0 degrees.
        QTest::newRow("turned") << QSize(100, 50) << 90 << 100 << 100 << QSize(51, 101)
                                << QStringLiteral("图片大小：51x101 (原始大小：100x50)");
        QTest::newRow("odd sides at 0") << QSize(101, 51) << 0 << 100 << 100 << QSize(100, 50)
                                        << QStringLiteral("图片大小：100x50 (原始大小：101x51)");
        // Five percent of 10 pixels is half a pixel, which ends up as 0. An empty result is no
        // error: the size line still names it, and VerifyFills takes its branch for empty sizes.
        QTest::newRow("0 wide") << QSize(10, 40) << 0 << 5 << 100 << QSize(0, 40)
                                << QStringLiteral("图片大小：0x40 (原始大小：10x40)");
        QTest::newRow("nothing left") << QSize(10, 10) << 0 << 5 << 5 << QSize(0, 0)
                                      << QStringLiteral("图片大小：0x0 (原始大小：10x10)");
    }

    void theSizeLineNamesTheResultAndTheSource()
    {
        QFETCH(QSize, sourceSize);
        QFETCH(int, angle);
        QFETCH(int, rateWidth);
        QFETCH(int, rateHeight);
        QFETCH(QSize, previewSize);
        QFETCH(QString, line);
        TImageEffectData data;
        data.Angle = angle;
        data.RateWidth = rateWidth;
        data.RateHeight = rateHeight;
        Load(ColourPicture(sourceSize.width(), sourceSize.height()), data);
        QCOMPARE(dlg->SizeLine(), line);
        VerifyFills(previewSize);
        QCOMPARE(Get<QWidget>(QStringLiteral("StatusBar1"))->isVisible(), true);
    }

    void aPipelineErrorReachesTheErrorBoxAndKeepsThePreview_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("angle");
        // Home and End take the angle from 90 to an end of its range in one step, so no angle in
        // between is rendered on the way.
        QTest::newRow("0 degrees") << int(Qt::Key_Home) << 0;
        QTest::newRow("360 degrees") << int(Qt::Key_End) << 360;
    }

    void aPipelineErrorReachesTheErrorBoxAndKeepsThePreview()
    {
        QFETCH(int, key);
        QFETCH(int, angle);
        TImageEffectData data;
        data.Angle = 90;
        Load(ColourPicture(1, 5), data); // one pixel wide: fine turned, refused at 0 and 360
        const QImage preview = dlg->Preview();
        const QString line = dlg->SizeLine();
        QCOMPARE(line, QStringLiteral("图片大小：5x1 (原始大小：1x5)"));

        // The expected wording is taken from the pipeline itself, so the test does not depend on
        // the text of the message.
        QString refusal;
        try {
            QImage picture = source;
            data.Angle = angle;
            knot::ApplyImageEffect(data, picture);
        } catch (const knot::KnotError &e) {
            refusal = e.message();
        }
        // If the pipeline accepted this picture, the comparison below would have no refusal to
        // look for; the test has to stop here.
        QVERIFY(!refusal.isEmpty());

        QTest::keyClick(Edit(QStringLiteral("edtRotateAngle")), Qt::Key(key));
        QCOMPARE(answers->TakeMessages(), QStringList{refusal}); // once, however many handlers ran
        // The control keeps the new angle although it could not be rendered, while the picture and
        // the size line remain those of 90 degrees.
        QCOMPARE(Bar(QStringLiteral("sbRotateAngle"))->value(), angle);
        QCOMPARE(dlg->Preview(), preview);
        QCOMPARE(dlg->SizeLine(), line);
        // The owner's own call is refused the same way, to be shown by the owner.
        QVERIFY_THROWS_EXCEPTION(knot::KnotError, dlg->RefreshPreview());
        QCOMPARE(dlg->SizeLine(), line);
    }

    // 适合字版: both scales so that the turned picture just fits the plate, the lock kept.
    void fitSetsTheScalesForThePlate_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("angle");
        QTest::newRow("locked, 0") << true << 0;
        QTest::newRow("locked, 30") << true << 30;
        QTest::newRow("free, 0") << false << 0;
        QTest::newRow("free, 90") << false << 90;
    }

    void fitSetsTheScalesForThePlate()
    {
        QFETCH(bool, locked);
        QFETCH(int, angle);
        // The first two numbers are the plate's width and height, the same 25 and 12 that go to
        // FitPictureToPlate below; the two colours are background and knot.
        dlg->SetPlate({25, 12, 9, knot::clRed, knot::clYellow});
        if (Box("chkLockRate")->isChecked() != locked)
            QTest::mouseClick(Box("chkLockRate"), Qt::LeftButton);
        Bar(QStringLiteral("sbRotateAngle"))->setValue(angle);
        QTest::mouseClick(Button("btnFit"), Qt::LeftButton);
        // Computing the expected scales with the same function means this test covers the button's
        // wiring; the size checks further down judge the result itself. For the 40x30 picture at 0
        // degrees the height is the tighter side: 12 / 30 is 40%, 25 / 40 is 62.5%.
        const knot::PictureFit fit = knot::FitPictureToPlate(source.size(), angle, 25, 12, locked);
        QVERIFY(fit.Fits);
        TImageEffectData expected;
        expected.Angle = angle;
        expected.RateWidth = fit.RateWidth;
        expected.RateHeight = fit.RateHeight;
        VerifyPreview(expected);
        QCOMPARE(Edit(QStringLiteral("edtDstX"))->text(), QString::number(fit.RateWidth));
        QCOMPARE(Edit(QStringLiteral("edtDstY"))->text(), QString::number(fit.RateHeight));
        QVERIFY(dlg->Preview().width() <= 25 && dlg->Preview().height() <= 12);
        // Unlocked, a side may miss the plate by at most one pixel, because scales are whole
        // percents: 62% of 40 is 24.8, which still gives at least 24 of the 25. Locked, only one
        // side can be expected to come close, so just the equality is checked.
        if (locked)
            QCOMPARE(fit.RateWidth, fit.RateHeight);
        else // each side fills its own
            QVERIFY(dlg->Preview().width() >= 24 && dlg->Preview().height() >= 11);
        QCOMPARE(answers->TakeMessages(), QStringList());
    }

    void fitTellsWhenEvenTheSmallestScaleIsTooLarge()
    {
        // Even at 5% this picture is 20x15, more than the 8x8 plate. The button then still sets
        // both scales to 5 and renders, and the message tells the user that it does not fit.
        Load(ColourPicture(400, 300), TImageEffectData{});
        dlg->SetPlate({8, 8, 9, knot::clRed, knot::clYellow});
        QTest::mouseClick(Button("btnFit"), Qt::LeftButton);
        const QStringList messages = answers->TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.constFirst().contains(QStringLiteral("5%")), qPrintable(messages.constFirst()));
        QCOMPARE(Bar(QStringLiteral("sbDstX"))->value(), 5);
        QCOMPARE(Bar(QStringLiteral("sbDstY"))->value(), 5);
        QCOMPARE(dlg->Preview().size(), QSize(20, 15));
    }

    // 自动: Otsu's threshold of the levels after the colour steps, shown and applied.
    void autoSetsTheThresholdOfTheColourSteps()
    {
        // Two grey levels only, ten dark columns of 51 and twenty light ones of 201, so a
        // threshold between them splits the picture cleanly.
        QImage picture = knot::NewRaster(30, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                picture.setPixel(x, y, x < 10 ? qRgb(51, 51, 51) : qRgb(201, 201, 201));
        TImageEffectData data;
        data.Contrast = 40;
        Load(picture, data);
        QTest::mouseClick(Button("btnAutoSplit"), Qt::LeftButton);
        // ColorSplit is still 0 in the record handed over here; the call only needs the colour
        // steps, of which the contrast is the one that is set.
        data.ColorSplit = knot::AutoThreshold(picture, data);
        TImageEffectData plain;
        // Without this difference the test could not tell a button that looks at the adjusted
        // levels from one that looks at the source picture.
        QVERIFY(data.ColorSplit != knot::AutoThreshold(picture, plain)); // the contrast moved the levels
        VerifyPreview(data);
        QCOMPARE(Edit(QStringLiteral("edtColorSplit"))->text(), QString::number(data.ColorSplit));
        // The dark third becomes knots, the rest background.
        QCOMPARE(dlg->Preview().pixel(5, 5), 0xFF000000u);
        QCOMPARE(dlg->Preview().pixel(25, 5), 0xFFFFFFFFu);
    }

    void ditherBoxIsTheRecordsDither()
    {
        // Follows the setting both ways: a click has to reach the record, and a loaded record has
        // to untick and tick the box. The reset at the end starts from a ticked box, so it really
        // has something to clear.
        QVERIFY(!Shown().Dither);
        QTest::mouseClick(Box("cbDither"), Qt::LeftButton);
        QVERIFY(Shown().Dither);
        TImageEffectData data;
        data.Dither = false;
        dlg->SetEffectData(data);
        QVERIFY(!Box("cbDither")->isChecked());
        data.Dither = true;
        dlg->SetEffectData(data);
        QVERIFY(Box("cbDither")->isChecked());
        QTest::mouseClick(Button("btnReset"), Qt::LeftButton);
        QVERIFY(!Shown().Dither);
    }

    // 显示结点: each result pixel a knot of the plate's colours, magnified to fill the preview,
    // and the choice remembered for the next dialog.
    void knotPreviewShowsEveryPixelAsAKnot()
    {
        const TColor back = knot::MakeColor(0, 0, 128);
        const TColor face = knot::MakeColor(255, 200, 0);
        dlg->SetPlate({32, 32, 9, back, face});
        TImageEffectData data;
        // A threshold makes the result black and white, so that each pixel is clearly either knot
        // or background.
        data.ColorSplit = 128;
        Load(source, data);
        const QImage result = dlg->Preview();
        // With the box unticked the shown picture is the result itself, unmagnified; the control
        // does the enlarging when it paints.
        QCOMPARE(dlg->ShownPreview(), result);
        QTest::mouseClick(Box("chkShowKnots"), Qt::LeftButton);
        QCOMPARE(dlg->Preview(), result); // the result is the same, only its showing changes

        const QImage shown = dlg->ShownPreview();
        const QSize room = Get<QScrollArea>(QStringLiteral("ScrollBox1"))->viewport()->size();
        const int knot = shown.width() / result.width();
        QVERIFY(knot > 1);
        QCOMPARE(shown.size(), result.size() * knot);
        QVERIFY(shown.width() <= room.width() && shown.height() <= room.height());
        // One knot more would not fit: the knots fill the preview.
        QVERIFY(result.width() * (knot + 1) > room.width() - 8 || result.height() * (knot + 1) > room.height() - 8);
        QCOMPARE(PreviewControl()->size(), shown.size());
        bool sawFace = false, sawBack = false;
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x) {
                // White is background and anything else a knot. The mask drops the alpha byte,
                // which says nothing about the colour.
                const bool isKnot = (result.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
                // The centre of each knot's cell has the knot's colour at full strength or a shade of it.
                const QRgb centre = shown.pixel(x * knot + knot / 2, y * knot + knot / 2);
                // The local variable knot does not get in the way here, because a name before ::
                // is looked up only among namespaces and types.
                const QRgb expected = knot::ToPixel(isKnot ? face : back);
                // Leaves 90 per channel for the shading of a knot. No colour can pass for both
                // face and background, since their reds differ by 255, more than twice that.
                const auto near = [](QRgb a, QRgb b) {
                    return std::abs(qRed(a) - qRed(b)) < 90 && std::abs(qGreen(a) - qGreen(b)) < 90
                           && std::abs(qBlue(a) - qBlue(b)) < 90;
                };
                QVERIFY2(near(centre, expected), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                (isKnot ? sawFace : sawBack) = true;
            }
        // Both kinds have to occur, or the loop would have checked only one of the two colours.
        QVERIFY(sawFace && sawBack);

        // A change renders the knots again; the toggle is remembered.
        QTest::mouseClick(Box("cbInvert"), Qt::LeftButton);
        QVERIFY(dlg->ShownPreview() != shown);
        QCOMPARE(dlg->ShownPreview().size(), shown.size());
        {
            // Built while the first dialog is still open, so the choice has to be stored when the
            // box is clicked and not when the dialog closes.
            TfrmImageEffect next;
            QVERIFY(next.findChild<QCheckBox *>(QStringLiteral("chkShowKnots"))->isChecked());
        }
        // Checks that unticking is remembered too, and leaves the stored choice off for the
        // dialogs of the tests that follow.
        QTest::mouseClick(Box("chkShowKnots"), Qt::LeftButton);
        QCOMPARE(dlg->ShownPreview(), dlg->Preview());
        TfrmImageEffect next;
        QVERIFY(!next.findChild<QCheckBox *>(QStringLiteral("chkShowKnots"))->isChecked());
    }

    // A small result fills the preview, each pixel a square block of one colour, without the
    // knots as with them; the blocks grow with the dialog.
    void aSmallResultFillsThePreviewInCrispBlocks()
    {
        TImageEffectData data = EverySetting();
        data.ColorSplit = 0; // colours, so that neighbours differ
        data.RateWidth = data.RateHeight = 100;
        Load(ColourPicture(30, 20), data);
        const QImage result = dlg->Preview();
        VerifyFills(result.size());
        // Grabs the control, so this checks what is really painted and not the image behind it.
        // Each painted pixel is traced back by division: at scale 10, columns 0 to 9 all have to
        // show result column 0. Smoothing would blend colours at the block edges and fail.
        const auto blocks = [&] {
            const int scale = PreviewControl()->width() / result.width();
            QVERIFY(scale > 1);
            const QImage shown = PreviewControl()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), result.size() * scale);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if ((shown.pixel(x, y) & 0xFFFFFF) != (result.pixel(x / scale, y / scale) & 0xFFFFFF))
                        QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        };
        blocks();
        const int before = PreviewControl()->width() / result.width();
        dlg->resize(dlg->width() + 300, dlg->height() + 200);
        // The new size may reach the preview only after some events have been handled, so the
        // check is repeated until the blocks have grown or the time is up.
        QTRY_VERIFY(PreviewControl()->width() / result.width() > before);
        VerifyFills(result.size());
        blocks();

        // The knots are as large as the pixels were.
        QTest::mouseClick(Box("chkShowKnots"), Qt::LeftButton);
        // Measured with the knots on and compared after they are off again, which also leaves the
        // stored choice unticked.
        const QSize knots = PreviewControl()->size();
        QTest::mouseClick(Box("chkShowKnots"), Qt::LeftButton);
        QCOMPARE(PreviewControl()->size(), knots);
    }

    // A result far larger than the preview is made where the preview shows it; what scrolling
    // brings into view is made as it is painted, the same pixels as the whole result.
    void aLargeResultIsMadeWhereItIsSeen()
    {
        TImageEffectData data = EverySetting();
        data.RateWidth = data.RateHeight = 100;
        Load(ColourPicture(1200, 900), data);
        QImage whole;
        // This form writes into a separate image and leaves source as it is, which is needed
        // because source is used again after the inversion.
        knot::ApplyImageEffect(data, source, whole);
        QCOMPARE(PreviewControl()->size(), whole.size()); // nothing magnified
        auto *box = Get<QScrollArea>(QStringLiteral("ScrollBox1"));
        // Compares only the part in view. The preview begins 4 pixels inside the scrolled area, so
        // that much is taken off the scroll position: unscrolled, the rectangle starts at -4,-4
        // and is clipped to 0,0.
        const auto seen = [&] {
            const QPoint at(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
            const QRect part = QRect(at - QPoint(4, 4), box->viewport()->size()) & whole.rect();
            const QImage grabbed = PreviewControl()->grab(part).toImage().convertToFormat(QImage::Format_RGB32);
            return grabbed == whole.copy(part).convertToFormat(QImage::Format_RGB32);
        };
        QVERIFY(seen());
        // Jumps to a region that was not in view before, so its pixels have to be made during
        // painting.
        box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
        QVERIFY(seen());
        QTest::mouseClick(Box("cbInvert"), Qt::LeftButton); // made again where the box now is
        data.Invert = !data.Invert;
        knot::ApplyImageEffect(data, source, whole);
        QVERIFY(seen());
        // Asked for last, because this needs the whole result, while the checks above are about
        // the parts as they are painted.
        QCOMPARE(dlg->Preview(), whole);
    }

    // The dialog only reads the owner's picture and keeps none of its pictures once closed.
    void picturesAreSharedAndLetGoOnClose()
    {
        QImage owners = ColourPicture(50, 40);
        // Load is left out on purpose: it would keep another reference in the fixture's source,
        // and the picture could then never count as let go. isDetached is true only while a single
        // QImage holds the pixels.
        dlg->SetSourceBitmap(owners);
        QVERIFY(!owners.isDetached()); // shared, not copied
        dlg->RefreshPreview();
        QCOMPARE(owners, ColourPicture(50, 40));
        QVERIFY(!dlg->Preview().isNull());
        // Hiding is enough to release the pictures; the dialog object itself lives on and can be
        // shown again.
        dlg->hide();
        QVERIFY(owners.isDetached()); // the dialog holds it no more
        QVERIFY(dlg->Preview().isNull());
        QVERIFY(dlg->ShownPreview().isNull());
    }

    void onlyOkInTheCurrentShowingAccepts()
    {
        // init has shown the dialog without exec, so it is hidden first and each showing below
        // begins from a closed dialog.
        dlg->hide();
        struct Showing {
            // Both fields start with the value that fails the checks, so a showing whose timer
            // never ran can't pass.
            bool acceptedAtStart = true;
            bool visibleAfterEnterAndEscape = false;
        };
        // Each showing acts once it is up, the way the user closes it.
        const auto show = [this](Showing &seen, const std::function<void()> &close) {
            // exec blocks until the dialog closes, so the actions are queued beforehand and run
            // inside its event loop. The references stay valid because exec does not return before
            // the dialog has been closed by them.
            QTimer::singleShot(0, dlg.get(), [&, close] {
                seen.acceptedAtStart = dlg->Accepted;
                // Enter in a text box and Escape on a button must both leave the dialog open; only
                // then does the showing's own way of closing run.
                Edit(QStringLiteral("edtRed"))->setFocus();
                QTest::keyClick(Edit(QStringLiteral("edtRed")), Qt::Key_Return);
                QTest::keyClick(Button("btnReset"), Qt::Key_Escape);
                seen.visibleAfterEnterAndEscape = dlg->isVisible();
                close();
            });
            return dlg->exec();
        };

        Showing first, second, third, fourth;
        QCOMPARE(show(first, [&] { QTest::mouseClick(Button("btnOK"), Qt::LeftButton); }), int(QDialog::Accepted));
        QVERIFY(dlg->Accepted);
        QVERIFY(!first.acceptedAtStart);
        QVERIFY(first.visibleAfterEnterAndEscape);

        // The second showing: the user moves and sizes the dialog and unticks the lock.
        QRect placed;
        show(second, [&] {
            // Moves the left edge by 10 and the top by 20, and makes the dialog 40 wider and 10
            // higher. The geometry is read back afterwards, so the comparison uses what the window
            // really got.
            dlg->setGeometry(dlg->geometry().adjusted(10, 20, 50, 30));
            placed = dlg->geometry();
            QTest::mouseClick(Box("chkLockRate"), Qt::LeftButton);
            QTest::mouseClick(Button("btnCancel"), Qt::LeftButton);
        });
        // The first showing ended with Accepted true, so false here means that it is cleared when
        // a new showing begins, before the user does anything.
        QVERIFY(!second.acceptedAtStart);
        QVERIFY(!dlg->Accepted);
        QVERIFY(second.visibleAfterEnterAndEscape);

        QRect placedAtThird;
        // Starts as true, so the check for an unticked lock holds only if the showing really read
        // it.
        bool lockedAtThird = true;
        show(third, [&] {
            placedAtThird = dlg->geometry();
            lockedAtThird = Box("chkLockRate")->isChecked();
            dlg->close(); // the close box
        });
        QVERIFY(!dlg->Accepted);
        // Place, size and lock carry over from one showing to the next, even though the second was
        // cancelled.
        QCOMPARE(placedAtThird, placed);
        QVERIFY(!lockedAtThird);

        // Enter on a focused button presses it.
        show(fourth, [&] {
            // The counterpart of Enter in the text box: here the key acts on the button that has
            // the focus, and the showing ends as accepted.
            Button("btnOK")->setFocus();
            QTest::keyClick(Button("btnOK"), Qt::Key_Return);
        });
        QVERIFY(dlg->Accepted);
    }
};

// Supplies main with a QApplication. The moc output is included after it because a class with
// Q_OBJECT that is defined in a source file needs its generated code in the same translation unit.
QTEST_MAIN(ImageEffectDialogTest)
#include "ImageEffectDialogTest.moc"
