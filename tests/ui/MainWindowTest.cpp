/*
 * Drives the designer's main window as a user would, with key, mouse, wheel and input method
 * events, and then compares the plate model, the layer list and the fields, which must agree after
 * each step. The window and the dialog answerer come from the fixture: init() builds them and
 * cleanup() destroys them, so tests share nothing but the temporary folder. Small helpers find
 * controls by object name and turn knots into pixels. A test that provokes a message has to take
 * it from the answerer before it ends, or cleanup() fails it.
 */
#include "ui/MainWindow.h"

#include "MainWindowFixture.h"
#include "UiTestSupport.h"
#include "platform/Raster.h"
#include "ui/Application.h"
#include "ui/ColorBox.h"
#include "ui/ImageEffectDialog.h"
#include "layers/ImageEffect.h"
#include "ui/OwnerDrawListBox.h"
#include "ui/PlateGrid.h"
#include "ui/Shell.h"
#include "ui/UpDown.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using knot::test::ChooseFile;
using knot::test::ModalAnswerer;

namespace {

// A picture whose left half is black and right half white: an image layer of
// width x height knots with known foreground knots.
QString WriteHalfBlackBmp(const QDir &dir, const QString &name, int width, int height)
{
    // Integer division sets the black part: for a 6 x 4 picture x runs over 0, 1 and 2, so knot
    // columns 1 to 3 become foreground and 4 to 6 stay white.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    // The format is named in save(), so the spelling of the name's extension has no say in what is
    // written.
    const QString path = dir.filePath(name);
    // QVERIFY returns without a value and cannot be used in a function that returns a string, so a
    // failed write ends the program instead.
    if (!picture.save(path, "BMP"))
        qFatal("cannot write the test picture");
    return path;
}

// Knots are counted from 1 and pixels from 0: knot (7, 12) is read from pixel (6, 11). A knot is
// foreground when its pixel is not white.
bool IsForeground(const TPlateModel &plate, int column, int row)
{
    return !knot::IsWhite(plate.KnotBitmap().pixel(column - 1, row - 1));
}

} // namespace

// QObject has to be the first base for moc. The fixture is the second one and brings the window
// `w` and the dialog answerer `answers` into the tests as plain members.
class MainWindowTest : public QObject, knot::test::MainWindowFixture {
    Q_OBJECT

    // Answers every dialog; a message no test expects fails the test at its end.
    QTemporaryDir dir;

    // The window is asked for at every call, so a lookup reaches the one init() built for the
    // running test. A pointer kept from it is good until cleanup() at the latest.
    template <typename T>
    T *Get(const char *name)
    {
        return knot::test::Control<T>(w.get(), name);
    }
    QLineEdit *Edit(const char *name) { return Get<QLineEdit>(name); }
    TUpDown *Spin(const char *name) { return Get<TUpDown>(name); }
    TOwnerDrawListBox *List() { return Get<TOwnerDrawListBox>("lstLayer"); }
    TPlateGrid *Grid() { return Get<TPlateGrid>("PlateGrid"); }
    const TPlateModel &Plate() { return w->Plate(); }

    // The point is in the coordinates of the list's viewport, so mouse events aimed at it go to
    // List()->viewport(), not to the list itself.
    QPoint RowCentre(int row) { return List()->ItemRect(row).center(); }

    // The captions in list order, which lets a test compare the whole list at once, count and
    // order included.
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < List()->count(); ++i)
            rows << List()->ItemText(i);
        return rows;
    }

    // Presses 更多设置 and lets the user's hand work the adjustment dialog once it is up.
    void Adjust(const std::function<void(QWidget &dialog)> &hand)
    {
        // The click at the end does not return until the dialog has closed, so the hand has to be
        // started from inside the dialog's own event loop. A timer armed beforehand does that,
        // looking every 5 ms.
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            // Before the dialog is up, or while some other modal window is in front, the timer
            // simply keeps running and looks again.
            if (!dialog || dialog->objectName() != QLatin1String("frmImageEffect"))
                return;
            // Stopped before the hand works: its clicks may run events, and another timeout would
            // start the hand a second time.
            answer.stop();
            hand(*dialog);
        });
        answer.start();
        QTest::mouseClick(Get<QPushButton>("btnMoreSet"), Qt::LeftButton);
    }

    // The keys arrive one at a time, so every intermediate text goes through the field's handling:
    // "25" is seen as "2" first, and a "2" that is in range takes effect. Callers have to count on
    // that.
    void Retype(const char *edit, const QString &keys)
    {
        Edit(edit)->clear();
        QTest::keyClicks(Edit(edit), keys);
    }

    // setText puts the text in at once, past the key handling. The button is disabled for blank
    // text, so a blank string adds no layer.
    void AddText(const QString &text)
    {
        Edit("edtText")->setText(text);
        QTest::mouseClick(Get<QPushButton>("btnInputText"), Qt::LeftButton);
    }

    // The answer is set for this one dialog and emptied again, so a later file dialog does not get
    // the same path. The messages are taken here: a caller that expects success has to check that
    // the returned list is empty.
    QStringList AddImage(const QString &path)
    {
        answers->SetFileAnswer(ChooseFile(path));
        QTest::mouseClick(Get<QPushButton>("btnLoadImage"), Qt::LeftButton);
        answers->SetFileAnswer({});
        return answers->TakeMessages();
    }

    // The middle of a knot in grid pixels. With knots of 11 pixels, column 3 lies at margin + 22 +
    // 5. Columns and rows outside the plate are allowed and give points in the margin or beyond,
    // which the drag test uses.
    QPoint KnotCentre(int column, int row)
    {
        const int k = Plate().PlateData().KnotSize;
        const int m = Plate().Margin();
        return {m + (column - 1) * k + k / 2, m + (row - 1) * k + k / 2};
    }

    // `button` is the one that changed and `buttons` those held after the event, as Qt defines
    // them: a move has NoButton and the held ones, the last release has its button and none held.
    // The event is sent directly, so modifiers and buttons arrive exactly as given.
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys,
               QPoint at)
    {
        QMouseEvent event(type, QPointF(at), Grid()->mapToGlobal(QPointF(at)), button, buttons, keys);
        QCoreApplication::sendEvent(Grid(), &event);
    }

    // What a window system delivers: the second press comes as the double click.
    static void DoubleClick(QWidget *target, QPoint at)
    {
        // The events carry both positions, so the local point is mapped once and used for the four
        // of them.
        const QPointF local(at);
        const QPointF global = target->mapToGlobal(local);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // After a release no button is held any more, while a press and the double click
            // report the left one as down.
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
        }
    }

    // A whole click on the plate; the release is sent too, so that no painting or dragging goes on
    // into the next step.
    void Click(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at)
    {
        Mouse(QEvent::MouseButtonPress, button, button, keys, at);
        Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, keys, at);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // recovery files and settings of the tests' own
        // Set before the first window is built, so that the windows take their sizes and text
        // widths from this font.
        TApplication::UseUiFont();
        // The pictures of the tests are written here; without the folder nearly every image test
        // would fail for a reason that has nothing to do with the window.
        QVERIFY(dir.isValid());
    }

    // Runs before each test and each of its data rows, so layers, field values and the undo
    // history start anew every time.
    void init()
    {
        OpenWindow();
    }

    // Runs after a failed test too. The window goes first and the messages are counted after it,
    // so a message raised while closing is also noticed.
    void cleanup()
    {
        CloseWindow();
    }

    // The 图层 menu after 编辑: a blank drawing layer to paint on, the paint hint where
    // there is nothing to paint, a text cut out of it by the font page's box, hiding by the
    // eye in a row and by 隐藏, vertical text; each step undoes.
    void layersAreAddedCutOutHiddenAndShownFromTheMenuThePagesAndTheList()
    {
        // Collects the captions of the menu bar in order, to check that the layer menu stands
        // directly after the edit menu.
        QStringList menus;
        for (QAction *action : Get<QMenuBar>("mnuMain")->actions())
            menus << action->text();
        QCOMPARE(menus.indexOf(QStringLiteral("图层(&L)")), menus.indexOf(QStringLiteral("编辑(&E)")) + 1);
        auto *hide = Get<QAction>("actHideLayer");
        auto *cutOut = Get<QAction>("actCutOutLayer");
        // With no layer there is nothing to hide, cut out or delete.
        QVERIFY(!hide->isEnabled() && !cutOut->isEnabled() && !Get<QAction>("actDeleteLayer")->isEnabled());
        auto *status = Get<QStatusBar>("stbMain");
        // Every foreground knot lies in exactly one column, so the sum of the column counts is the
        // number of them on the whole plate. The steps below are followed by this one number.
        const auto knots = [&] {
            int n = 0;
            for (int c : Plate().Counts().columns)
                n += c;
            return n;
        };

        // Painting with no layer says what is missing.
        Click(Qt::LeftButton, Qt::ControlModifier, KnotCentre(3, 3));
        // Ctrl with the left button is the painting gesture; with no layer to take the knot the
        // status bar names the way out. It is cleared afterwards so that the later check for an
        // empty message means something.
        QVERIFY(status->currentMessage().contains(QStringLiteral("添加空白图层")));
        status->clearMessage();

        // The blank layer is as large as the 32 x 32 plate and lies at its corner, so layer and
        // plate knots coincide in what follows. Being blank, it adds no foreground.
        Get<QAction>("actAddBlankLayer")->trigger();
        QCOMPARE(Rows(), QStringList{QStringLiteral("[图片] （空白）")});
        QCOMPARE(Plate().LayerBitmap(0).size(), QSize(32, 32));
        QCOMPARE(Plate().LayerPosition(0), QPoint(0, 0));
        QCOMPARE(knots(), 0);
        for (int column = 1; column <= 32; ++column)
            for (int row = 1; row <= 32; ++row)
                if ((column + row) % 2 == 0)
                    w->Document().SetKnot(column, row, false); // a chequered drawing
        // False as the last argument of SetKnot makes a foreground knot: half of the 32 x 32
        // knots, 512, are set now.
        QCOMPARE(knots(), 32 * 16);
        // Knot (2, 3) has an odd sum and was left white by the pattern, so painting it makes the
        // total 513. With a layer present no hint appears.
        Click(Qt::LeftButton, Qt::ControlModifier, KnotCentre(2, 3));
        QVERIFY(IsForeground(Plate(), 2, 3));
        QVERIFY(status->currentMessage().isEmpty());
        QVERIFY(hide->isEnabled() && !hide->isChecked());

        // 福 cut out of the drawing by the box on the font page.
        AddText(QStringLiteral("福"));
        QCOMPARE(Plate().LayerCount(), 2);
        // The text lies over white knots of the pattern as well, so as an ordinary layer it raises
        // the count.
        QVERIFY(knots() > 32 * 16 + 1);
        QTest::mouseClick(Get<QCheckBox>("chkFontCutOut"), Qt::LeftButton);
        QCOMPARE(Plate().LayerMode(1), (TLayerMode{.CutOut = true}));
        QVERIFY(cutOut->isChecked());
        const int cut = knots();
        // As a cut-out the same text takes knots away from the drawing instead of adding its own.
        // The bound of ten asks for a visible hole, not just a knot or two.
        QVERIFY(cut < 32 * 16 + 1 - 10);
        w->Document().UndoStack().undo();
        // Undo has to reach the model, the check box and the menu action alike; a control left
        // behind would show a mode the layer no longer has.
        QCOMPARE(Plate().LayerMode(1), TLayerMode{});
        QVERIFY(!Get<QCheckBox>("chkFontCutOut")->isChecked());
        QVERIFY(!cutOut->isChecked());
        w->Document().UndoStack().redo();
        QCOMPARE(knots(), cut);
        QVERIFY(Get<QCheckBox>("chkFontCutOut")->isChecked());
        // The box goes with a text added while it is checked, in one step.
        AddText(QStringLiteral("寿"));
        // One undo has to remove the layer together with its mode. Were they two steps, the count
        // would still be 3 afterwards.
        QCOMPARE(Plate().LayerMode(2), (TLayerMode{.CutOut = true}));
        w->Document().UndoStack().undo();
        QCOMPARE(Plate().LayerCount(), 2);
        QCOMPARE(knots(), cut);

        // The eye of the drawing's row hides it, and the selection stays on the text.
        const QRect row = List()->ItemRect(0);
        // The eye sits at the right end of a row, so the click goes 8 pixels inside the right edge
        // rather than to the middle, which would select the row.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 8, row.center().y()));
        QCOMPARE(Plate().LayerMode(0), (TLayerMode{.Hidden = true}));
        QCOMPARE(List()->ItemIndex(), 1);
        // With the drawing hidden only the cut-out text is left, and it contributes no knots of
        // its own.
        QCOMPARE(knots(), 0);
        w->Document().UndoStack().undo();
        QCOMPARE(knots(), cut);
        // 图层 → 隐藏 hides the current layer: the drawing shows whole again.
        hide->trigger();
        QCOMPARE(Plate().LayerMode(1), (TLayerMode{.CutOut = true, .Hidden = true}));
        // Hiding the text closes the hole again: the 512 knots of the pattern and the one painted
        // by hand.
        QCOMPARE(knots(), 32 * 16 + 1);
        QVERIFY(hide->isChecked());
        hide->trigger();
        QCOMPARE(knots(), cut);

        // Vertical on the font page renders the text again, and undoes.
        const QImage across = Plate().LayerBitmap(1).copy();
        QTest::mouseClick(Get<QCheckBox>("chkFontVertical"), Qt::LeftButton);
        // The vertical setting is read from the layer's data, not from the box, so the change is
        // known to have reached the plate.
        TKnotFontLayerData text;
        w->Plate().GetFontLayerData(text);
        QVERIFY(text.Vertical);
        w->Document().UndoStack().undo();
        // The undo has to give back the same pixels, not merely the old setting; they are compared
        // with a copy taken before the click.
        QCOMPARE(Plate().LayerBitmap(1), across);
        QVERIFY(!Get<QCheckBox>("chkFontVertical")->isChecked());

        // The picture page's box cuts out a picture layer.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowCentre(0));
        QCOMPARE(Plate().LayerIndex(), 0);
        QVERIFY(!Get<QCheckBox>("chkImageCutOut")->isChecked());
        QTest::mouseClick(Get<QCheckBox>("chkImageCutOut"), Qt::LeftButton);
        QCOMPARE(Plate().LayerMode(0), (TLayerMode{.CutOut = true}));
        // Both layers cut out now, so there is no foreground left for either to cut from and the
        // plate is empty.
        QCOMPARE(knots(), 0);
        QVERIFY(cutOut->isChecked());
    }

    void startsWithTheFieldsValuesOnThePlate()
    {
        // The plate begins with the values that the fields show below: 32 by 32 knots of 11
        // pixels.
        QCOMPARE(Plate().PlateData(), (TPlateGridData{32, 32, 11, knot::clRed, knot::clYellow}));
        QCOMPARE(Plate().LayerCount(), 0);
        // An index of -1 stands for no current layer.
        QCOMPARE(Plate().LayerIndex(), -1);
        QCOMPARE(Grid()->size(), Plate().PlateBitmap().size());
        const std::pair<const char *, const char *> fields[] = {
            {"edtWidth", "32"},      {"edtHeight", "32"},   {"edtKnotSize", "11"},    {"edtFontSize", "12"},
            {"edtFontAngle", "45"}, {"edtImageAngle", "0"}, {"edtRateWidth", "100"}, {"edtRateHeight", "100"}};
        for (const auto &[name, text] : fields)
            QCOMPARE(Edit(name)->text(), QLatin1String(text));
        QVERIFY(!Get<QPushButton>("btnInputText")->isEnabled());
        QVERIFY(!Get<QPushButton>("btnDeleteLayer")->isEnabled());
        // Without a layer the font page is open and usable, since a text can be typed at once. The
        // image page is disabled until an image layer is current.
        QVERIFY(Get<QWidget>("tsFont")->isEnabled());
        QVERIFY(!Get<QWidget>("tsImage")->isEnabled());
        QCOMPARE(Get<QStackedWidget>("pgcLayer")->currentWidget(), Get<QWidget>("tsFont"));
        QVERIFY(Get<QCheckBox>("chkLockRate")->isChecked());
        // No family is named 宋体 here: the one the window's 宋体 is drawn with is selected,
        // so the first text is in the window's Song face.
        const QString song = QFontInfo(w->font()).family();
        // QFont keeps the family that was asked for, while QFontInfo tells the one found for it.
        // The box has to offer the second, for the layer data below carry that name.
        QCOMPARE(w->font().family(), QStringLiteral("宋体"));
        QCOMPARE(Get<QComboBox>("cbxFontName")->currentText(), song);
        AddText(QStringLiteral("字"));
        TKnotFontLayerData data;
        Plate().GetFontLayerData(data);
        QCOMPARE(data.FontName, song);
    }

    // Offscreen, the desktop opens no document, as on a system without a program for it:
    // the help is then shown in a window of the program.
    void helpIsOfferedOnlyWhenAHelpFileLiesBesideTheProgram()
    {
        // The fixture's window was built before any help file existed, so its button is off.
        QVERIFY(!Get<QPushButton>("btnHelp")->isEnabled());
        const QString text = QStringLiteral("结艺字版 使用说明\n第二行\n");
        QFile help(knot::AppFilePath(QStringLiteral("Help.txt")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.write(text.toUtf8());
        help.close();
        // A second window is needed, built while the file is there; the fixture's window was set
        // up without it.
        TfrmMain withHelp;
        withHelp.show();
        auto *button = withHelp.findChild<QPushButton *>(QStringLiteral("btnHelp"));
        // The state is kept and the file removed before anything is verified. A failing QVERIFY
        // returns at once and would leave the file behind for the tests that follow.
        const bool enabled = button->isEnabled();
        QTest::mouseClick(button, Qt::LeftButton);
        help.remove();
        QVERIFY(enabled);
        // The text is already in the help window, so it can be read after the file has gone.
        auto *shown = withHelp.findChild<QPlainTextEdit *>(QStringLiteral("memHelp"));
        QVERIFY(shown);
        QVERIFY(shown->window()->isVisible());
        QVERIFY(shown->isReadOnly());
        QCOMPARE(shown->toPlainText(), text);
    }

    void typedValuesReachThePlateWhileInRange()
    {
        Retype("edtWidth", QStringLiteral("60"));
        QCOMPARE(Plate().PlateData().Width, 60);
        // The field keeps what was typed, while the plate and the up-down control stay at 60, the
        // last value in range.
        QTest::keyClick(Edit("edtWidth"), Qt::Key_0); // 600 is out of range
        QCOMPARE(Edit("edtWidth")->text(), QStringLiteral("600"));
        QCOMPARE(Plate().PlateData().Width, 60);
        QCOMPARE(Spin("udWidth")->Position(), 60);

        Retype("edtKnotSize", QStringLiteral("5"));
        QCOMPARE(Plate().PlateData().KnotSize, 5);
        Retype("edtKnotSize", QStringLiteral("25")); // 2 is taken, 25 is too large
        QCOMPARE(Plate().PlateData().KnotSize, 2);

        // Letters, the blank and the minus sign are swallowed key by key; "4" and "2" remain and
        // make 42.
        Retype("edtHeight", QStringLiteral("4a -x2"));
        QCOMPARE(Edit("edtHeight")->text(), QStringLiteral("42"));
        QCOMPARE(Plate().PlateData().Height, 42);
        // Removing the 2 leaves "4", which does not reach the plate: the height stays 42 until the
        // field holds a usable value again.
        QTest::keyClick(Edit("edtHeight"), Qt::Key_Backspace);
        QCOMPARE(Edit("edtHeight")->text(), QStringLiteral("4"));
        QCOMPARE(Plate().PlateData().Height, 42);
        QTest::keyClick(Edit("edtHeight"), Qt::Key_V, Qt::ControlModifier); // control codes are swallowed too
        QCOMPARE(Edit("edtHeight")->text(), QStringLiteral("4"));
    }

    // Three kinds of text that are no valid integer here: no digits at all, a number beyond
    // 2147483647, and digits with blanks around them, which are not trimmed.
    void pastedNonsenseIsRefusedWithAMessage_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("beyond 32 bits") << QStringLiteral("99999999999");
        QTest::newRow("blanks around digits") << QStringLiteral(" 12 ");
    }

    void pastedNonsenseIsRefusedWithAMessage()
    {
        QFETCH(QString, pasted);
        const TPlateGridData before = Plate().PlateData();
        // Selecting everything and inserting replaces the content in a single change that passes
        // no key handling, so the field has to judge the text itself.
        Edit("edtKnotSize")->selectAll();
        Edit("edtKnotSize")->insert(pasted); // as a paste does
        // The message quotes the pasted text unchanged, blanks included, and comes once. Taking it
        // here also keeps cleanup() content.
        QCOMPARE(answers->TakeMessages(), QStringList{QStringLiteral("'%1' is not a valid integer value").arg(pasted)});
        QCOMPARE(Plate().PlateData(), before);
        // The up-down control stays at the starting size of 11, in step with the plate.
        QCOMPARE(Spin("udKnotSize")->Position(), 11);
    }

    void spinArrowsAndTheWheelStepWithinTheRange()
    {
        // The arrow buttons are children of the up-down control, named "up" and "down" in its own
        // object tree; the press goes 11 to 12 and the Down key in the field goes back to 11.
        QTest::mouseClick(Spin("udKnotSize")->findChild<QToolButton *>(QStringLiteral("up")), Qt::LeftButton);
        QCOMPARE(Edit("edtKnotSize")->text(), QStringLiteral("12"));
        QCOMPARE(Plate().PlateData().KnotSize, 12);
        QTest::keyClick(Edit("edtKnotSize"), Qt::Key_Down);
        QCOMPARE(Plate().PlateData().KnotSize, 11);

        const QPoint inside(20, 20);
        // 120 is the angle of one wheel notch in Qt. The pixel delta is left empty, as with an
        // ordinary mouse wheel.
        auto wheel = [&](int delta) {
            QWheelEvent event(QPointF(inside), Grid()->mapToGlobal(QPointF(inside)), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(Grid(), &event);
        };
        // From 11 the knot size grows by one a notch and stops at 19, so the last four of the
        // twelve notches do nothing.
        for (int i = 0; i < 12; ++i)
            wheel(120);
        QCOMPARE(Plate().PlateData().KnotSize, 19);
        QCOMPARE(Edit("edtKnotSize")->text(), QStringLiteral("19"));
        // The surplus notches are not stored up: a single one back gives 18.
        wheel(-120);
        QCOMPARE(Plate().PlateData().KnotSize, 18);
    }

    void colourBoxesRedrawThePlateInTheChosenColour()
    {
        auto *back = Get<TColorBox>("clrbxBack");
        QCOMPARE(back->count(), 17); // the 16 standard colours and 其他颜色...
        // One of the standard colours. It has to arrive both in the plate's data and in the
        // picture drawn from them.
        back->SetSelected(knot::MakeColor(0, 0, 128));
        QCOMPARE(Plate().PlateData().BackColor, knot::MakeColor(0, 0, 128));
        // There is no layer, so the middle of knot (1, 1) shows the background. The point stays
        // valid because the knot size does not change in this test.
        const QPoint centre = KnotCentre(1, 1);
        QCOMPARE(Plate().PlateBitmap().pixel(centre), knot::ToPixel(knot::MakeColor(0, 0, 128)));
        back->SetSelected(knot::MakeColor(12, 34, 56)); // an own colour
        QCOMPARE(Plate().PlateData().BackColor, knot::MakeColor(12, 34, 56));
        QCOMPARE(Plate().PlateBitmap().pixel(centre), knot::ToPixel(knot::MakeColor(12, 34, 56)));
    }

    void addsTextLayersTypedThroughAnInputMethod()
    {
        // An input method delivers its text in one commit event without key presses, so the button
        // has to follow the field's text and not the keyboard.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("福字"));
        QCoreApplication::sendEvent(Edit("edtText"), &commit);
        QCOMPARE(Edit("edtText")->text(), QStringLiteral("福字"));
        QVERIFY(Get<QPushButton>("btnInputText")->isEnabled());
        QTest::mouseClick(Get<QPushButton>("btnInputText"), Qt::LeftButton);

        QCOMPARE(Plate().LayerCount(), 1);
        TKnotFontLayerData data;
        Plate().GetFontLayerData(data);
        QCOMPARE(data.Text, QStringLiteral("福字"));
        // Size and angle come from the font fields, which still hold their starting values.
        QCOMPARE(data.FontSize, 12);
        QCOMPARE(data.Angle, 45);
        QCOMPARE(List()->ItemText(0), QStringLiteral("[文字] 福字"));
        QCOMPARE(List()->ItemIndex(), 0);
        // The field is emptied once the layer exists, which turns the button off and keeps a
        // second press from adding the text again.
        QVERIFY(Edit("edtText")->text().isEmpty());
        QVERIFY(!Get<QPushButton>("btnInputText")->isEnabled());
        QVERIFY(Get<QPushButton>("btnDeleteLayer")->isEnabled());
        // The focus passes to the plate, so the arrow keys can move the new layer at once.
        QCOMPARE(w->focusWidget(), Grid());

        // A space, a tab and the ideographic space U+3000 count as blank, alone or together, and
        // do not enable the button.
        Edit("edtText")->setText(QStringLiteral(" \t\u3000 "));
        QVERIFY(!Get<QPushButton>("btnInputText")->isEnabled());
        AddText(QStringLiteral(" a"));
        // A leading blank belongs to the text once something visible follows. The two blanks in
        // the row are the one after the tag and the typed one.
        QCOMPARE(List()->ItemText(1), QStringLiteral("[文字]  a"));
    }

    void fontFieldsEditTheCurrentTextLayer()
    {
        // The value waits in the field and is used for the next text, which gets size 30 instead
        // of 12.
        Retype("edtFontSize", QStringLiteral("30"));
        QCOMPARE(Plate().LayerCount(), 0); // with no layer nothing is sent, the field keeps its value
        AddText(QStringLiteral("田"));
        TKnotFontLayerData data;
        Plate().GetFontLayerData(data);
        QCOMPARE(data.FontSize, 30);
        const int widthAt30 = Plate().LayerBitmap(0).width();

        Get<QCheckBox>("chkFontBold")->click();
        // One step of the angle is 45 degrees, so the starting 45 becomes 90.
        QTest::mouseClick(Spin("udFontAngle")->findChild<QToolButton *>(QStringLiteral("up")), Qt::LeftButton);
        Retype("edtFontSize", QStringLiteral("60"));
        Plate().GetFontLayerData(data);
        QVERIFY(data.Bold);
        QCOMPARE(data.Angle, 90);
        // The three edits add up on the one layer: a change of one field must not put the others
        // back, nor touch the text.
        QCOMPARE(data.FontSize, 60);
        QCOMPARE(data.Text, QStringLiteral("田"));
        // The data alone would not show that the layer was drawn again; the wider raster does.
        QVERIFY(Plate().LayerBitmap(0).width() > widthAt30);
    }

    void addsImageLayersAndRefusesWhatItCannotRead()
    {
        // The mixed case of the name is on purpose: the list row has to show it exactly as it is
        // on disk.
        const QString path = WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("Half.Bmp"), 6, 4);
        QVERIFY(AddImage(path).isEmpty());
        Retype("edtImageAngle", QStringLiteral("90"));
        QVERIFY(AddImage(path).isEmpty()); // shows its own angle, not the last layer's
        QCOMPARE(Plate().LayerCount(), 2);
        QVERIFY(Plate().IsImageLayer());
        QCOMPARE(List()->ItemText(1), QStringLiteral("[图片] Half.Bmp"));
        QCOMPARE(List()->ItemIndex(), 1);
        QCOMPARE(Edit("edtImageAngle")->text(), QStringLiteral("0"));
        // Still 6 x 4 and not turned to 4 x 6, so the angle typed for the first image has not
        // slipped into the second.
        QCOMPARE(Plate().LayerBitmap(1).size(), QSize(6, 4));
        QVERIFY(Get<QWidget>("tsImage")->isEnabled());
        QVERIFY(!Get<QWidget>("tsFont")->isEnabled());
        QCOMPARE(Get<QStackedWidget>("pgcLayer")->currentWidget(), Get<QWidget>("tsImage"));
        QCOMPARE(w->focusWidget(), Grid());
        // Deleting the second image makes the first current again, and the field has to return to
        // that layer's 90.
        QTest::mouseClick(Get<QPushButton>("btnDeleteLayer"), Qt::LeftButton);
        QCOMPARE(Edit("edtImageAngle")->text(), QStringLiteral("90")); // the first layer's, current again

        QFile gif(dir.filePath(QStringLiteral("a.pcx")));
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write("GIF89a");
        gif.close();
        // GIF content under another extension ends in the message about a kind of picture that is
        // not supported.
        QCOMPARE(AddImage(gif.fileName()), QStringList{QStringLiteral("对不起，暂时不支持此格式的图片文件。")});

        // Here the extension promises a readable kind but the content is plain text, so reading
        // fails. The message has to name the file, as the user may have several.
        QFile fake(dir.filePath(QStringLiteral("fake.jpg")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("this is not a picture");
        fake.close();
        const QStringList messages = AddImage(fake.fileName());
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("fake.jpg")), qPrintable(messages.first()));

        // Neither refusal left a layer or a row behind, and the image added before them is still
        // selected.
        QCOMPARE(Plate().LayerCount(), 1);
        QCOMPARE(List()->count(), 1);
        QCOMPARE(List()->ItemIndex(), 0);
    }

    void theLockCouplesTheScales()
    {
        AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("lock.bmp"), 8, 8));
        TKnotImageLayerData data;
        // The lock is on from the start, so typing a height sets the width as well, in the layer
        // and in the other field.
        Retype("edtRateHeight", QStringLiteral("250"));
        Plate().GetImageLayerData(data);
        QCOMPARE(data.RateWidth, 250);
        QCOMPARE(data.RateHeight, 250);
        QCOMPARE(Edit("edtRateWidth")->text(), QStringLiteral("250"));

        Retype("edtRateWidth", QStringLiteral("100"));
        // A step of the scale is 10, and the arrow obeys the lock like typing does: 100 becomes
        // 110 on both sides.
        QTest::mouseClick(Spin("udRateWidth")->findChild<QToolButton *>(QStringLiteral("up")), Qt::LeftButton);
        Plate().GetImageLayerData(data);
        QCOMPARE(data.RateWidth, 110);
        QCOMPARE(data.RateHeight, 110);

        // With the lock off the height changes alone and the width keeps its 110.
        Get<QCheckBox>("chkLockRate")->setChecked(false);
        Retype("edtRateHeight", QStringLiteral("50"));
        Plate().GetImageLayerData(data);
        QCOMPARE(data.RateWidth, 110);
        QCOMPARE(data.RateHeight, 50);
        // The sizes are rounded to whole knots: 8 * 1.1 is 8.8 and gives 9, 8 * 0.5 gives 4.
        QCOMPARE(Plate().LayerBitmap(0).size(), QSize(9, 4)); // 8 * 110 % by 8 * 50 %
    }

    void selectingARowFillsTheFieldsWithoutRedrawing()
    {
        const QString path = WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("sel.bmp"), 8, 8);
        AddImage(path);
        Get<QCheckBox>("chkLockRate")->setChecked(false);
        Retype("edtRateWidth", QStringLiteral("120"));
        Retype("edtRateHeight", QStringLiteral("80"));
        AddText(QStringLiteral("字"));
        AddText(QStringLiteral("体"));
        Get<QCheckBox>("chkFontBold")->click();
        AddImage(path);
        Get<QCheckBox>("chkLockRate")->setChecked(true);
        Retype("edtRateWidth", QStringLiteral("150")); // locked: both 150

        // The cache key of a QImage changes when its pixels are changed or a newly drawn image
        // takes its place. Equal keys at the end therefore prove that selecting did not render any
        // layer again, even with the same result.
        std::vector<qint64> rasters;
        for (int i = 0; i < 4; ++i)
            rasters.push_back(Plate().LayerBitmap(i).cacheKey());

        auto select = [&](int row) {
            const QRect rect = List()->ItemRect(row);
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        };
        // Image layers carry their own lock. Row 0 was edited unlocked and has 120 by 80; were the
        // box filled while it still counted as an edit, the scales would be drawn together.
        select(0);
        QCOMPARE(Plate().LayerIndex(), 0);
        QVERIFY(!Get<QCheckBox>("chkLockRate")->isChecked());
        QCOMPARE(Edit("edtRateWidth")->text(), QStringLiteral("120"));
        QCOMPARE(Edit("edtRateHeight")->text(), QStringLiteral("80"));
        QCOMPARE(w->focusWidget(), Grid());

        select(1);
        QCOMPARE(Plate().LayerIndex(), 1);
        // Bold was clicked while the second text was current, so the first must show it off and
        // the second on.
        QVERIFY(!Get<QCheckBox>("chkFontBold")->isChecked());
        QCOMPARE(Get<QStackedWidget>("pgcLayer")->currentWidget(), Get<QWidget>("tsFont"));
        QVERIFY(!Get<QWidget>("tsImage")->isEnabled());
        select(2);
        QVERIFY(Get<QCheckBox>("chkFontBold")->isChecked());

        // A click on a row hands the focus to the plate, so the list needs it back before its keys
        // can be tried.
        List()->setFocus();
        QTest::keyClick(List(), Qt::Key_Down); // the keys select rows too
        QCOMPARE(Plate().LayerIndex(), 3);
        QVERIFY(Get<QCheckBox>("chkLockRate")->isChecked());
        QCOMPARE(Edit("edtRateHeight")->text(), QStringLiteral("150"));

        for (int i = 0; i < 4; ++i)
            QCOMPARE(Plate().LayerBitmap(i).cacheKey(), rasters[static_cast<std::size_t>(i)]);
    }

    // A 20 x 10 picture on the 32 x 32 plate is centred at (32 - 20) / 2 = 6 and (32 - 10) / 2 =
    // 11 knots.
    void doubleClickCentresTheLayer()
    {
        AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("centre.bmp"), 20, 10));
        const QRect rect = List()->ItemRect(0);
        DoubleClick(List()->viewport(), rect.center());
        QVERIFY(IsForeground(Plate(), 7, 12)); // left 6, top 11 on the 32 x 32 plate
        // The neighbours to the left and above are outside the layer. Together with knot (7, 12)
        // they pin down its corner exactly, which the one black knot alone would not.
        QVERIFY(!IsForeground(Plate(), 6, 12));
        QVERIFY(!IsForeground(Plate(), 7, 11));
        QCOMPARE(w->focusWidget(), Grid());
    }

    // Gestures that would leave the list without a selection while the plate keeps its
    // current layer; a delete then removed the plate's layer but another row.
    void theListNeverLosesItsSelection_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("click below the rows") << QStringLiteral("empty");
        QTest::newRow("Ctrl+click on the selected row") << QStringLiteral("ctrl-click");
        QTest::newRow("Ctrl+Space") << QStringLiteral("ctrl-space");
        QTest::newRow("right click on another row") << QStringLiteral("right-click");
    }

    void theListNeverLosesItsSelection()
    {
        QFETCH(QString, gesture);
        AddText(QStringLiteral("one"));
        AddText(QStringLiteral("two"));
        AddText(QStringLiteral("three"));
        // The middle row is chosen so that a lost selection cannot be mistaken for the first or
        // the last row.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
        QCOMPARE(Plate().LayerIndex(), 1);

        if (gesture == QLatin1String("empty")) {
            const QPoint below(RowCentre(2).x(), List()->ItemRect(2).bottom() + 20);
            // Makes sure that the point really hits no row; otherwise the click would be an
            // ordinary selection and the test would prove nothing.
            QVERIFY(!List()->indexAt(below).isValid());
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        } else if (gesture == QLatin1String("ctrl-click")) {
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(1));
        } else if (gesture == QLatin1String("ctrl-space")) {
            // Ctrl+Space is the keyboard's way to toggle the current row, which would leave
            // nothing selected.
            List()->setFocus();
            QTest::keyClick(List(), Qt::Key_Space, Qt::ControlModifier);
        } else {
            QTest::mouseClick(List()->viewport(), Qt::RightButton, Qt::NoModifier, RowCentre(0));
        }
        // List and plate have to name the same layer after the gesture.
        QCOMPARE(List()->ItemIndex(), 1);
        QCOMPARE(Plate().LayerIndex(), 1);

        // The deletion shows the agreement in effect: the row and the layer that go are both
        // "two", and "three" moves up to index 1 in both.
        QTest::mouseClick(Get<QPushButton>("btnDeleteLayer"), Qt::LeftButton);
        QCOMPARE(Rows(), (QStringList{QStringLiteral("[文字] one"), QStringLiteral("[文字] three")}));
        TKnotFontLayerData data;
        Plate().GetFontLayerData(data);
        QCOMPARE(data.Text, QStringLiteral("three"));
        QCOMPARE(List()->ItemIndex(), 1);
    }

    // The right button sends the same sequence as a real double click. Had it centred the layer,
    // the position would be (6, 11) instead of (0, 0).
    void onlyTheLeftButtonDoubleClickCentres()
    {
        AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("right.bmp"), 20, 10));
        const QPoint row = RowCentre(0);
        const QPointF global = List()->viewport()->mapToGlobal(QPointF(row));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, QPointF(row), global, Qt::RightButton, down ? Qt::RightButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(List()->viewport(), &event);
        }
        TKnotImageLayerData data;
        Plate().GetImageLayerData(data);
        QCOMPARE(QPoint(data.Left, data.Top), QPoint(0, 0));
    }

    // The layer that moves up into the freed place becomes current. After the last one there is
    // none, so the one before it is taken: deleting index 2 of three leaves index 1.
    void deletingALayerSelectsTheNextOne_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("first") << 0 << 0 << QStringList{QStringLiteral("[图片] two.bmp"), QStringLiteral("[文字] three")};
        QTest::newRow("middle") << 1 << 1 << QStringList{QStringLiteral("[文字] one"), QStringLiteral("[文字] three")};
        QTest::newRow("last") << 2 << 1 << QStringList{QStringLiteral("[文字] one"), QStringLiteral("[图片] two.bmp")};
    }

    void deletingALayerSelectsTheNextOne()
    {
        QFETCH(int, deleted);
        QFETCH(int, current);
        QFETCH(QStringList, rows);
        AddText(QStringLiteral("one"));
        // The image stands between two texts, so the rows differ in kind and the check of the
        // pages below sees both cases.
        AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("two.bmp"), 4, 4));
        AddText(QStringLiteral("three"));
        List()->SetItemIndex(deleted);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          List()->ItemRect(deleted).center());
        QTest::mouseClick(Get<QPushButton>("btnDeleteLayer"), Qt::LeftButton);

        QCOMPARE(Plate().LayerCount(), 2);
        QCOMPARE(Plate().LayerIndex(), current);
        QCOMPARE(List()->ItemIndex(), current);
        QStringList shown;
        for (int i = 0; i < List()->count(); ++i)
            shown << List()->ItemText(i);
        QCOMPARE(shown, rows);
        // The page follows the layer that is current now.
        const bool image = Plate().IsImageLayer();
        QCOMPARE(Get<QWidget>("tsImage")->isEnabled(), image);
        QCOMPARE(Get<QWidget>("tsFont")->isEnabled(), !image);

        // Two more presses empty the list, the button following the current layer each time; only
        // then is it disabled and the index -1.
        QTest::mouseClick(Get<QPushButton>("btnDeleteLayer"), Qt::LeftButton);
        QTest::mouseClick(Get<QPushButton>("btnDeleteLayer"), Qt::LeftButton);
        QCOMPARE(Plate().LayerCount(), 0);
        QCOMPARE(List()->ItemIndex(), -1);
        QVERIFY(!Get<QPushButton>("btnDeleteLayer")->isEnabled());
    }

    // The image page was open for the deleted layer. With no layer left the window has to return
    // to the font page, as at the start, and the adjustment button has nothing to work on.
    void deletingTheLastLayerGoesBackToTheStartPages()
    {
        AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("last.bmp"), 4, 4));
        QTest::mouseClick(Get<QPushButton>("btnDeleteLayer"), Qt::LeftButton);
        QCOMPARE(Plate().LayerCount(), 0);
        QCOMPARE(Get<QStackedWidget>("pgcLayer")->currentWidget(), Get<QWidget>("tsFont"));
        QVERIFY(Get<QWidget>("tsFont")->isEnabled());
        QVERIFY(!Get<QWidget>("tsImage")->isEnabled());
        QVERIFY(!Get<QPushButton>("btnMoreSet")->isEnabled());
    }

    void mouseOnThePlateMovesPaintsClearsAndToggles()
    {
        // The 6 x 6 picture lies at the plate's corner, with columns 1 to 3 black and 4 to 6
        // white; the clicks below choose their knots by that.
        AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("mouse.bmp"), 6, 6));
        QVERIFY(IsForeground(Plate(), 1, 1));
        QVERIFY(!IsForeground(Plate(), 5, 2));

        // Ctrl paints a white knot and Alt clears a black one. Ctrl with Alt turns a black knot
        // white, and the right button turns a white one black.
        Click(Qt::LeftButton, Qt::ControlModifier, KnotCentre(5, 2));
        QVERIFY(IsForeground(Plate(), 5, 2));
        Click(Qt::LeftButton, Qt::AltModifier, KnotCentre(1, 1));
        QVERIFY(!IsForeground(Plate(), 1, 1));
        Click(Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, KnotCentre(2, 1));
        QVERIFY(!IsForeground(Plate(), 2, 1));
        Click(Qt::RightButton, Qt::NoModifier, KnotCentre(6, 6));
        QVERIFY(IsForeground(Plate(), 6, 6));

        // Combinations that do nothing: Shift, two buttons, the second press of a double click,
        // a knot outside the layer, the margin.
        const QImage before = Plate().KnotBitmap().copy();
        Click(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, KnotCentre(6, 1));
        // The right button goes down while the left is held; such a press must not change a knot.
        // Both buttons are released again so that the next step starts with none held.
        Mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, Qt::NoModifier,
              KnotCentre(6, 2));
        Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, Qt::NoModifier, KnotCentre(6, 2));
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, KnotCentre(6, 2));
        Mouse(QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, Qt::NoModifier, KnotCentre(6, 3));
        Mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::NoModifier, KnotCentre(6, 3));
        // Knot (10, 10) is on the plate but outside the layer, and pixel (2, 2) lies in the margin
        // before the first knot.
        Click(Qt::LeftButton, Qt::ControlModifier, KnotCentre(10, 10));
        Click(Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(Plate().KnotBitmap(), before);

        // Ctrl and the left button dragged paint every knot the layer covers on the way.
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier, KnotCentre(4, 4));
        // The drag runs from column 4 to 9, beyond the layer's last column, 6. Knots 4 to 6 were
        // white and are painted; column 7 shows that nothing is painted outside the layer.
        for (int column = 5; column <= 9; ++column)
            Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier, KnotCentre(column, 4));
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier, KnotCentre(9, 4));
        for (int column = 4; column <= 6; ++column)
            QVERIFY(IsForeground(Plate(), column, 4));
        QVERIFY(!IsForeground(Plate(), 7, 4));

        // The left button alone drags the layer knot by knot, also beyond the plate.
        TKnotImageLayerData data;
        // The layer keeps the distance to the knot where it was taken: from column 2 to column 5
        // it moves 3 to the right.
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, KnotCentre(2, 2));
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, KnotCentre(5, 2));
        Plate().GetImageLayerData(data);
        QCOMPARE(QPoint(data.Left, data.Top), QPoint(3, 0));
        // Counted from the press at (2, 2) and not from the last move: -1 - 2 is -3 and 40 - 2 is
        // 38. A layer may leave the plate, so the position is not clamped.
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, KnotCentre(-1, 40));
        Plate().GetImageLayerData(data);
        QCOMPARE(QPoint(data.Left, data.Top), QPoint(-3, 38)); // the margin left of the plate is column -1
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, KnotCentre(-1, 40));
        // A move with no button held comes after the release, and the layer has to stay where it
        // was dropped.
        Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, KnotCentre(3, 3));
        Plate().GetImageLayerData(data);
        QCOMPARE(QPoint(data.Left, data.Top), QPoint(-3, 38));
    }

    void arrowKeysMoveTheCurrentLayer()
    {
        Grid()->setFocus();
        // The key goes to the plate while it has no current layer, the case in which a handler
        // could reach for index -1.
        QTest::keyClick(Grid(), Qt::Key_Right); // no layer: nothing to move, nothing fails
        AddText(QStringLiteral("一"));
        QTest::keyClick(Grid(), Qt::Key_Right);
        QTest::keyClick(Grid(), Qt::Key_Right);
        QTest::keyClick(Grid(), Qt::Key_Down);
        QTest::keyClick(Grid(), Qt::Key_Left);
        TKnotFontLayerData data;
        Plate().GetFontLayerData(data);
        // Two steps right and one left give 1, one step down gives 1.
        QCOMPARE(QPoint(data.Left, data.Top), QPoint(1, 1));
    }

    // A name without an extension takes that of the chosen filter. A typed .bmp or .png wins over
    // the filter. Other endings are taken as part of the name and get the filter's extension
    // added, so plate.jpeg becomes plate.jpeg.jpg.
    void savesWithTheExtensionRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        const QString jpeg = QStringLiteral("JPEG 图片文件 (*.jpg)");
        const QString bitmap = QStringLiteral("位图文件 (*.bmp)");
        // The first bytes tell the real format of the written file: FF D8 for JPEG, BM for a
        // bitmap, 89 and PNG for PNG. A right name over the wrong content would fail here.
        QTest::newRow("no extension") << QStringLiteral("plate") << jpeg << QStringLiteral("plate.jpg")
                                      << QByteArray("\xFF\xD8");
        QTest::newRow("no extension, bitmaps") << QStringLiteral("plate") << bitmap << QStringLiteral("plate.bmp")
                                               << QByteArray("BM");
        QTest::newRow("bmp") << QStringLiteral("plate.bmp") << jpeg << QStringLiteral("plate.bmp") << QByteArray("BM");
        QTest::newRow("jpeg") << QStringLiteral("plate.jpeg") << jpeg << QStringLiteral("plate.jpeg.jpg")
                              << QByteArray("\xFF\xD8");
        QTest::newRow("png, bitmaps") << QStringLiteral("p.png") << bitmap << QStringLiteral("p.png")
                                      << QByteArray("\x89PNG");
        QTest::newRow("no extension, png") << QStringLiteral("plate") << QStringLiteral("PNG 图片文件 (*.png)")
                                           << QStringLiteral("plate.png") << QByteArray("\x89PNG");
        QTest::newRow("gif") << QStringLiteral("p.gif") << jpeg << QStringLiteral("p.gif.jpg") << QByteArray("\xFF\xD8");
    }

    void savesWithTheExtensionRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        // A folder of its own for each row, so that the count of files below is exact and no
        // earlier file raises the question about replacing.
        QTemporaryDir out;
        QSignalSpy saved(w.get(), &TfrmMain::Saved);
        answers->SetFileAnswer(ChooseFile(out.filePath(typed), filter));
        QTest::mouseClick(Get<QPushButton>("btnSavePlateGrid"), Qt::LeftButton);
        QCOMPARE(answers->dialogTitles, QStringList{QStringLiteral("保存字版图片")});
        QFile file(out.filePath(written));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        // Read before the picture is loaded: QImage can recognise a format by its content and
        // would open a wrongly named file without complaint.
        QVERIFY(file.read(magic.size()) == magic);
        QCOMPARE(QImage(out.filePath(written)).size(), Plate().PlateBitmap().size());
        // Exactly one file: nothing was written under the typed name as well, and no intermediate
        // file is left.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 1);
        QCOMPARE(saved.size(), 1);
        // The signal has to carry the final name with its extension, not the one typed in the
        // dialog.
        QCOMPARE(saved.at(0).at(0).toString(), out.filePath(written));
    }

    // The question is about the name the plate is saved under, with No the default; No
    // keeps the dialog open (the answerer then cancels it).
    void replacingAFileAsksFirst_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }

    void replacingAFileAsksFirst()
    {
        QFETCH(bool, replace);
        QTemporaryDir out;
        const QString existing = out.filePath(QStringLiteral("plate.bmp"));
        QFile old(existing);
        // The old content begins with "an", which cannot be confused with the BM of a bitmap; two
        // bytes are enough later to tell whether it was replaced.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an earlier picture") > 0);
        old.close();
        QSignalSpy saved(w.get(), &TfrmMain::Saved);
        // "plate" itself does not exist, but plate.bmp does. The question comes only if the
        // extension is added before the check for an existing file.
        answers->SetFileAnswer(ChooseFile(out.filePath(QStringLiteral("plate")), QStringLiteral("位图文件 (*.bmp)")));
        answers->SetMessageAnswer(replace ? QMessageBox::Yes : QMessageBox::No);
        QTest::mouseClick(Get<QPushButton>("btnSavePlateGrid"), Qt::LeftButton);

        QCOMPARE(answers->seen.size(), 1);
        QVERIFY2(answers->seen.at(0).text.contains(QStringLiteral("plate.bmp")), qPrintable(answers->seen.at(0).text));
        QCOMPARE(answers->seen.at(0).defaultButton, QMessageBox::No);
        // The question is expected here, so it is taken away before cleanup() looks for messages.
        answers->TakeMessages();
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.read(2), replace ? QByteArray("BM") : QByteArray("an"));
        QCOMPARE(saved.size(), replace ? 1 : 0);
        // After No the save dialog is still open and is met a second time, which gives two titles;
        // after Yes it is met once.
        QCOMPARE(answers->dialogTitles.size(), replace ? 1 : 2);
    }

    void theDialogRefusesAFolderThatDoesNotExist()
    {
        QTemporaryDir out;
        QSignalSpy saved(w.get(), &TfrmMain::Saved);
        // The folder in the path is missing, so the name can be refused before anything is
        // written.
        answers->SetFileAnswer(ChooseFile(out.filePath(QStringLiteral("no-such-folder/plate.jpg"))));
        QTest::mouseClick(Get<QPushButton>("btnSavePlateGrid"), Qt::LeftButton);
        QCOMPARE(answers->seen.size(), 1);
        const QString said = answers->seen.at(0).text;
        QVERIFY2(said.contains(QStringLiteral("no-such-folder")), qPrintable(said));
        QCOMPARE(answers->seen.at(0).over, QStringLiteral("保存字版图片")); // said while the dialog was open
        answers->TakeMessages();
        // The dialog stayed open after the refusal and was met again, so the user could correct
        // the name.
        QCOMPARE(answers->dialogTitles.size(), 2);
        // The missing folder was not created along the way either, which is why folders are listed
        // too.
        QVERIFY(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        QCOMPARE(saved.size(), 0);
    }

    void aSaveThatFailsSaysSoAndWritesNothing()
    {
#ifndef Q_OS_UNIX
        QSKIP("writes over a named pipe");
#else
        QTemporaryDir out;
        const QString pipe = out.filePath(QStringLiteral("plate.jpg"));
        // A named pipe stands at the target path. It exists, so the program asks about replacing
        // it, but it is no regular file that a picture could take the place of.
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QSignalSpy saved(w.get(), &TfrmMain::Saved);
        answers->SetFileAnswer(ChooseFile(pipe));
        answers->SetMessageAnswer(QMessageBox::Yes); // replace it
        QTest::mouseClick(Get<QPushButton>("btnSavePlateGrid"), Qt::LeftButton);
        const QStringList messages = answers->TakeMessages();
        // Two messages in order: the question, answered with Yes, and then the report of the
        // failure, which names the file.
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages.at(1).contains(QStringLiteral("plate.jpg")), qPrintable(messages.at(1)));
        QVERIFY(!QFileInfo(pipe).isFile()); // the pipe is left as it was
        // QDir::System makes the listing include pipes. The single entry is the pipe itself, so
        // the failed save left no partial file beside it.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size(), 1);
        // No signal may announce a picture that was not written.
        QCOMPARE(saved.size(), 0);
#endif
    }

    void theLayerGroupEndsAboveTheButtons()
    {
        // Two heights, so that the layout has to follow the window and cannot just happen to fit
        // at one size.
        for (int height : {646, 900}) {
            w->resize(900, height);
            auto *group = Get<QGroupBox>("gbLayer");
            auto *buttons = Get<QWidget>("pnlButton");
            // The buttons end where the status bar starts, at the window's foot.
            auto *status = Get<QWidget>("stbMain");
            // The buttons lie deeper in the widget tree than the status bar, so their lower edge
            // is mapped to the window before the two are compared.
            QCOMPARE(buttons->mapTo(w.get(), QPoint(0, buttons->height())).y(), status->y());
            QCOMPARE(status->geometry().bottom(), height - 1);
            // QRect::bottom() is the last row inside, so one is added to get the edge; 4 pixels
            // remain between the group and the buttons.
            QCOMPARE(group->geometry().bottom() + 1, buttons->y() - 4);
            // The plate's scroll box reaches the last pixel column of the 900 wide window, which
            // is 899.
            QCOMPARE(Get<QWidget>("ScrollBox1")->geometry().right(), 899);
        }
    }

    // The list fills the group box's client area: its own frame and caption, nothing more.
    void theLayerListFillsItsGroupBox()
    {
        auto *group = Get<QGroupBox>("gbLayer");
        const QRect list = List()->geometry();
        // 2 pixels of frame at the left and 14 above for the caption.
        QCOMPARE(list.topLeft(), QPoint(2, 14));
        QCOMPARE(list.width(), group->width() - 4);
        // With 2 pixels of frame below, the last row of the panel is height - 1 - 2, which is
        // height - 3.
        QCOMPARE(Get<QWidget>("Panel2")->geometry().bottom(), group->height() - 3);
    }

    // Too short for its controls, the left column scrolls instead of laying the delete
    // button over the scale fields; the layer group still ends 4 pixels above the buttons.
    void aShortWindowScrollsTheLeftColumn()
    {
        // Both heights are too small for the column's controls, so the list is down to its least
        // size and the rest has to scroll.
        for (int height : {540, 480}) {
            w->resize(900, height);
            auto *column = Get<QScrollArea>("LeftColumn");
            auto *group = Get<QGroupBox>("gbLayer");
            auto *buttons = Get<QWidget>("pnlButton");
            const QRect fields = Get<QWidget>("Panel3")->geometry();
            const QRect deleteButton = Get<QWidget>("Panel2")->geometry();
            QVERIFY(!fields.intersects(deleteButton));
            QVERIFY(List()->height() >= List()->minimumHeight());
            // Even then three whole rows of layers can be seen.
            QVERIFY(List()->height() >= 3 * List()->ItemHeight());
            QCOMPARE(group->geometry().bottom() + 1, buttons->y() - 4);
            QVERIFY(column->verticalScrollBar()->isVisible());
            QCOMPARE(column->geometry().bottom() + 1, Get<QWidget>("stbMain")->y()); // down to the status bar
            // The plate's scroll box starts where the column ends, so the column is widened by its
            // scroll bar instead of losing room for the fields.
            QCOMPARE(Get<QWidget>("ScrollBox1")->x(), column->width()); // no scroll bar over the fields
            column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
            const QPoint foot = buttons->mapTo(column->viewport(), QPoint(0, buttons->height()));
            // Scrolled to the end, the foot of the buttons meets the lower edge of the viewport:
            // they can be reached completely and no empty strip follows.
            QCOMPARE(foot.y(), column->viewport()->height());
        }
        // Going back to the larger height has to take away the scroll bar and the extra width it
        // needed.
        w->resize(900, 646);
        QVERIFY(!Get<QScrollArea>("LeftColumn")->verticalScrollBar()->isVisible());
        QCOMPARE(Get<QWidget>("ScrollBox1")->x(), 233);
    }

    // Tab goes round the fields and buttons; the plate takes the focus by a click.
    void tabNeverStopsOnThePlateOrItsScrollBox()
    {
        Edit("edtWidth")->setFocus();
        QWidgetList visited;
        // The test for an empty list lets the first round begin, since the focus already is on the
        // width field. The limit of 80 ends the loop if Tab is caught somewhere and never returns.
        for (int i = 0; i < 80 && (visited.isEmpty() || QApplication::focusWidget() != Edit("edtWidth")); ++i) {
            visited << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Tells a full round from a loop that ran into its limit.
        QCOMPARE(QApplication::focusWidget(), Edit("edtWidth")); // round once
        QVERIFY(visited.contains(Get<QWidget>("btnSavePlateGrid")));
        QVERIFY(!visited.contains(Grid()));
        QVERIFY(!visited.contains(Get<QWidget>("ScrollBox1")));
        QVERIFY(!visited.contains(Get<QWidget>("LeftColumn")));
    }

    void fontListRowsAreTwelvePixelsHigh()
    {
        auto *box = Get<QComboBox>("cbxFontName");
        // The popup's view is asked, since its rows, not the closed box, are what the user scrolls
        // through.
        QCOMPARE(box->view()->sizeHintForRow(0), 12);
    }

    // The dialog opens on what the layer's settings make, also once knot edits made the
    // raster differ.
    void theAdjustmentDialogOpensOnWhatTheLayerShows()
    {
        AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("open.bmp"), 8, 8));
        TKnotImageLayerData data;
        // The expected picture is made here from the layer's settings and its source, by the same
        // function call on both sides of the later edit, so it does not depend on the raster the
        // plate holds.
        Plate().GetImageLayerData(data);
        QImage source;
        Plate().GetImageLayerSource(source);
        QImage rendered;
        knot::ApplyImageEffect(data, source, rendered);

        const auto preview = [&] {
            QImage shown;
            // The preview is taken while the dialog is still open, then Cancel closes it and
            // leaves the layer as it was, so the lambda can be used twice.
            Adjust([&](QWidget &dialog) {
                shown = qobject_cast<TfrmImageEffect *>(&dialog)->Preview();
                QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
            });
            return shown;
        };
        QImage shown = preview();
        QCOMPARE(shown, rendered);

        Click(Qt::LeftButton, Qt::ControlModifier, KnotCentre(8, 1)); // a white knot painted
        // Knot (8, 1) is in the white half of the 8 x 8 picture, so painting it really makes the
        // raster differ. Without this check the second comparison could pass for nothing.
        QVERIFY(Plate().LayerBitmap(Plate().LayerIndex()) != rendered);
        shown = preview();
        QCOMPARE(shown, rendered);
    }

    void theAdjustmentDialogChangesTheLayerOnlyOnOk_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("changed");
        QTest::newRow("OK") << QStringLiteral("btnOK") << true;
        QTest::newRow("Cancel") << QStringLiteral("btnCancel") << false;
    }

    void theAdjustmentDialogChangesTheLayerOnlyOnOk()
    {
        QFETCH(QString, button);
        QFETCH(bool, changed);
        AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("adjust.bmp"), 8, 8));
        // Moves the layer off the corner. At (0, 0) a dialog that lost the position on OK would go
        // unnoticed.
        QTest::keyClick(Grid(), Qt::Key_Right);
        TKnotImageLayerData before;
        Plate().GetImageLayerData(before);

        // An angle, a scale and a switch are changed together, so both the fields and the check
        // boxes of the dialog are carried over or dropped as a whole.
        Adjust([&](QWidget &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("edtRotateAngle"))->setText(QStringLiteral("90"));
            dialog.findChild<QLineEdit *>(QStringLiteral("edtDstX"))->setText(QStringLiteral("50"));
            dialog.findChild<QCheckBox *>(QStringLiteral("cbInvert"))->click();
            QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        });

        TKnotImageLayerData after;
        Plate().GetImageLayerData(after);
        QCOMPARE(QPoint(after.Left, after.Top), QPoint(before.Left, before.Top));
        // After Cancel the complete data are compared, which also covers settings the hand did not
        // touch.
        if (!changed) {
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(after.Angle, 90);
        QCOMPARE(after.RateWidth, 50);
        QVERIFY(after.Invert);
        // The fields show what the dialog set, so the next field change keeps it.
        QCOMPARE(Edit("edtImageAngle")->text(), QStringLiteral("90"));
        // Compared with the layer's own values and not with fixed numbers: what matters is that
        // the fields and the layer agree.
        QCOMPARE(Edit("edtRateWidth")->text(), QString::number(after.RateWidth));
        QCOMPARE(Edit("edtRateHeight")->text(), QString::number(after.RateHeight));
    }

    // The dialog may set what the window's lock does not allow (unequal scales) and scales
    // as small as 5 %: the fields show the layer as a selection does, the lock comes off,
    // and a field the user did not touch keeps the layer's value.
    void theFieldsShowWhatTheDialogSet_data()
    {
        QTest::addColumn<int>("rateWidth");
        QTest::addColumn<int>("rateHeight");
        QTest::addColumn<QString>("shownWidth");
        QTest::addColumn<QString>("shownHeight");
        QTest::newRow("unequal under the lock") << 120 << 80 << QStringLiteral("120") << QStringLiteral("80");
        QTest::newRow("the smallest scales") << 5 << 7 << QStringLiteral("5") << QStringLiteral("7");
    }

    void theFieldsShowWhatTheDialogSet()
    {
        QFETCH(int, rateWidth);
        QFETCH(int, rateHeight);
        QFETCH(QString, shownWidth);
        QFETCH(QString, shownHeight);
        // At 40 knots even 5 % leaves 2 knots across, so the smallest scales still give a picture.
        AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("scales.bmp"), 40, 40));
        QVERIFY(Get<QCheckBox>("chkLockRate")->isChecked());
        Adjust([&](QWidget &dialog) {
            // The dialog has a lock of its own, taken off first so that the two scales can be set
            // apart from each other.
            dialog.findChild<QCheckBox *>(QStringLiteral("chkLockRate"))->setChecked(false);
            dialog.findChild<QLineEdit *>(QStringLiteral("edtDstX"))->setText(QString::number(rateWidth));
            dialog.findChild<QLineEdit *>(QStringLiteral("edtDstY"))->setText(QString::number(rateHeight));
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        TKnotImageLayerData data;
        Plate().GetImageLayerData(data);
        QCOMPARE(QPoint(data.RateWidth, data.RateHeight), QPoint(rateWidth, rateHeight));
        // The window's lock was on. It has to come off, or the next edit would force 120 by 80 to
        // equal scales.
        QVERIFY(!Get<QCheckBox>("chkLockRate")->isChecked());
        QCOMPARE(Edit("edtRateWidth")->text(), shownWidth);
        QCOMPARE(Edit("edtRateHeight")->text(), shownHeight);

        // The angle is the edit that is sent, 0 to 45 in one step. Scales such as 5 and 7 have to
        // survive it untouched.
        QTest::mouseClick(Spin("udImageAngle")->findChild<QToolButton *>(QStringLiteral("up")), Qt::LeftButton);
        Plate().GetImageLayerData(data);
        QCOMPARE(data.Angle, 45);
        QCOMPARE(QPoint(data.RateWidth, data.RateHeight), QPoint(rateWidth, rateHeight));

        Retype("edtRateWidth", QStringLiteral("30")); // the field the user edits is sent
        Plate().GetImageLayerData(data);
        // Only the width follows the typed 30; with the lock off the height keeps what the dialog
        // set.
        QCOMPARE(QPoint(data.RateWidth, data.RateHeight), QPoint(30, rateHeight));
    }

    // A typed value out of range stays in its field while the layer keeps the last value in
    // range; once the field loses the focus it shows what is in effect.
    void selectingALayerShowsTheValuesInEffect_data()
    {
        QTest::addColumn<bool>("image");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Each typed value passes its last usable one on the way: 300 goes through 30, 3600
        // through 360 and 4000 through 400. That one is in effect and has to be shown in the end.
        QTest::newRow("font size") << false << QStringLiteral("edtFontSize") << QStringLiteral("300")
                                   << QStringLiteral("30");
        QTest::newRow("font angle") << false << QStringLiteral("edtFontAngle") << QStringLiteral("3600")
                                    << QStringLiteral("360");
        QTest::newRow("scale") << true << QStringLiteral("edtRateWidth") << QStringLiteral("4000")
                               << QStringLiteral("400");
    }

    void selectingALayerShowsTheValuesInEffect()
    {
        QFETCH(bool, image);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        if (image)
            AddImage(WriteHalfBlackBmp(QDir(dir.path()), QStringLiteral("shown.bmp"), 4, 4));
        else
            AddText(QStringLiteral("字"));
        // A closed file dialog leaves no window active on the offscreen platform.
        w->activateWindow();
        // A field can have the keyboard focus only in an active window, and without it there would
        // be no loss of focus to restore the text.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Edit(field.toLatin1().constData())->setFocus();
        QVERIFY(Edit(field.toLatin1().constData())->hasFocus());
        Retype(field.toLatin1().constData(), typed);
        QCOMPARE(Edit(field.toLatin1().constData())->text(), typed);
        // The row clicked is already the current one, so it is the loss of focus and not a change
        // of layer that corrects the field.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(0));
        QVERIFY(!Edit(field.toLatin1().constData())->hasFocus());
        QCOMPARE(Edit(field.toLatin1().constData())->text(), shown);
    }

    void layerRowsShowTheirTagInGrey()
    {
        AddText(QStringLiteral("一"));
        AddText(QStringLiteral("\u25A0\u25A0")); // solid squares: their inside is the text colour itself
        // The viewport is drawn into a picture, so the colours can be checked pixel by pixel. The
        // second text, added last, is the selected row.
        const QImage shot = List()->viewport()->grab().toImage();
        const QRect selected = List()->ItemRect(1);
        const QRect other = List()->ItemRect(0);
        QCOMPARE(selected.height(), 17);
        // A point near the right end and just under the upper edge lies clear of the text, so it
        // shows the row's own colour.
        QCOMPARE(QColor(shot.pixel(selected.right() - 2, selected.top() + 1)), QColor(65, 121, 214));
        QCOMPARE(QColor(shot.pixel(other.right() - 2, other.top() + 1)), List()->palette().color(QPalette::Base));
        // On the selected row the tag is grey over the row colour, covering the white text
        // drawn under it; the rest of the text is white.
        const int tagEnd = selected.left() + 2 + QFontMetrics(List()->font()).horizontalAdvance(QStringLiteral("[文字]"));
        int textRed = 0;
        int tagMostRed = 0;
        for (int y = selected.top(); y <= selected.bottom(); ++y) {
            // The strongest red is looked for on each side of that column. The row colour has a
            // red of 65, so anything well above it comes from letters.
            for (int x = selected.left(); x < tagEnd; ++x)
                tagMostRed = std::max(tagMostRed, qRed(shot.pixel(x, y)));
            for (int x = tagEnd; x < selected.right(); ++x)
                textRed = std::max(textRed, qRed(shot.pixel(x, y)));
        }
        // White showing through under the tag would push the value towards 255, and a tag that was
        // not drawn would leave it at 65; the range in between means grey.
        QVERIFY2(tagMostRed >= 110 && tagMostRed <= 170, qPrintable(QString::number(tagMostRed)));
        QVERIFY2(textRed >= 220, qPrintable(QString::number(textRed)));
    }
};

// Supplies main() with the QApplication that widgets need and runs the private slots as tests. The
// moc output is included below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
