// A seeded stream of random user actions on the real window: keys and clicks on every
// control, list gestures, mouse gestures on the plate with every button and key, the
// wheel, the adjustment dialog, the menus (hide, cut out, a blank layer, new, save as,
// open), the zoom, undo and redo. After every action the window must still show the plate
// as it is, as the user sees it: the list names its layers in order, the selected row is
// the current layer, every field, box and menu check shows the plate's or the current
// layer's value; the picture is what a plate made afresh from the design draws; what the
// screen holds of the list and the plate is what they paint now (no change left
// unannounced); undo and redo bring back exactly the plate of that step; and no error box
// came from anything but bad input.
#include "UiTestSupport.h"
#include "document/LayerListModel.h"
#include "platform/Raster.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/ColorBox.h"
#include "ui/FontNameBox.h"
#include "ui/OwnerDrawListBox.h"
#include "ui/PlateGrid.h"
#include "ui/UpDown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>

namespace {

// Bad input the monkey gives on purpose; any other message box is a fault.
bool FromBadInput(const QString &message)
{
    return message.contains(QStringLiteral("无法读取图片文件")) || message.contains(QStringLiteral("不支持"));
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmMain> w;
    QTemporaryDir dir;
    std::mt19937 gen;
    QTimer modalPoll;
    QString nextFile;            // what the next file dialog is answered with ("" cancels)
    QStringList faults;          // error boxes that bad input does not explain
    QStringList pictures;        // good and broken picture files to load
    QString done;                // what the last action did, for the failure message
    bool newDesign = false;      // the last action put a new design in place
    int saves = 0;               // designs saved so far, design1.knotplate on
    bool undoOrRedo = false;     // the last action was undo or redo
    // What the plate held at each step of the history, as far as a redo or undo can reach.
    std::map<int, QByteArray> stateAt;

    int Pick(int lo, int hi) { return lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1)); }

    template <typename T>
    T *Get(const char *name)
    {
        return knot::test::Control<T>(w.get(), name);
    }

    void AnswerModal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (QAbstractButton *discard = box->button(QMessageBox::Discard)) { // unsaved work before 新建
                discard->click();
                return;
            }
            if (!FromBadInput(box->text()))
                faults << box->text();
            box->buttons().constFirst()->click();
        } else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            if (nextFile.isEmpty()) {
                files->reject();
            } else {
                files->selectFile(std::exchange(nextFile, QString()));
                static_cast<QDialog *>(files)->accept();
            }
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            // The adjustment dialog: a setting changed or not, then OK or Cancel.
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edtColorSplit")))
                edit->setText(QString::number(Pick(0, 255)));
            auto *button = dialog->findChild<QPushButton *>(Pick(0, 1) ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"));
            button ? button->click() : dialog->reject();
        }
    }

    QPoint PlatePoint()
    {
        const QImage &picture = w->Plate().PlateBitmap();
        return {Pick(0, std::max(0, picture.width() + 20)), Pick(0, std::max(0, picture.height() + 20))};
    }

    static Qt::KeyboardModifiers RandomKeys(int roll)
    {
        const Qt::KeyboardModifiers sets[] = {Qt::NoModifier, Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier,
                                              Qt::ControlModifier | Qt::AltModifier, Qt::MetaModifier};
        return sets[roll % 6];
    }

    void Act()
    {
        static const char *numeric[] = {"edtWidth",     "edtHeight",     "edtKnotSize",  "edtFontSize",
                                        "edtFontAngle", "edtImageAngle", "edtRateWidth", "edtRateHeight"};
        QWidget *grid = Get<QWidget>("PlateGrid");
        TOwnerDrawListBox *list = Get<TOwnerDrawListBox>("lstLayer");
        // A closed modal dialog leaves no window active on the offscreen platform, where a
        // user's window would have its activation back.
        if (QApplication::activeWindow() != w.get()) {
            w->activateWindow();
            QApplication::processEvents();
        }
        const int kind = Pick(0, 22);
        undoOrRedo = false;
        done = QStringLiteral("action kind %1").arg(kind);
        switch (kind) {
        case 0: { // typing into a numeric field
            auto *edit = Get<QLineEdit>(numeric[Pick(0, 7)]);
            if (!edit->isVisible() || !edit->isEnabled())
                break;
            edit->setFocus();
            if (Pick(0, 1))
                edit->selectAll();
            const char keys[] = "0123456789-a \b";
            for (int n = Pick(1, 3); n > 0; --n) {
                const char c = keys[Pick(0, 13)];
                c == '\b' ? QTest::keyClick(edit, Qt::Key_Backspace) : QTest::keyClicks(edit, QString(QLatin1Char(c)));
            }
            break;
        }
        case 1: { // a spin button
            auto *spin = Get<TUpDown>(QStringLiteral("ud%1").arg(QLatin1String(numeric[Pick(0, 7)]).mid(3)).toLatin1().constData());
            if (spin->isVisible() && spin->isEnabled())
                QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, Pick(0, 1) ? 2 : spin->height() - 3));
            break;
        }
        case 2: {
            auto *box = Get<QComboBox>(Pick(0, 2) == 0 ? "cbxFontName" : Pick(0, 1) ? "clrbxBack" : "clrbxFace");
            if (box->isEnabled() && box->count() > 0)
                box->setCurrentIndex(Pick(0, box->count() - 1));
            break;
        }
        case 3: {
            auto *check = Get<QCheckBox>(Pick(0, 1) ? "chkFontBold" : "chkLockRate");
            if (check->isVisible() && check->isEnabled())
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
            break;
        }
        case 4: { // a text layer
            auto *text = Get<QLineEdit>("edtText");
            text->setText(Pick(0, 3) ? QStringLiteral("福") : QStringLiteral("中国结"));
            QTest::mouseClick(Get<QPushButton>("btnInputText"), Qt::LeftButton);
            break;
        }
        case 5: // a picture layer, or a broken picture, or the dialog cancelled
            nextFile = Pick(0, 4) ? pictures[static_cast<qsizetype>(Pick(0, static_cast<int>(pictures.size()) - 1))] : QString();
            QTest::mouseClick(Get<QPushButton>("btnLoadImage"), Qt::LeftButton);
            nextFile.clear();
            break;
        case 6:
        case 7: { // list gestures: rows, the empty part, keys, other buttons
            const int rows = list->count();
            const int row = Pick(-1, rows);
            const QPoint at = row >= 0 && row < rows ? list->ItemRect(row).center()
                                                     : QPoint(list->viewport()->width() / 2, list->viewport()->height() - 2);
            const Qt::MouseButton button = Pick(0, 3) ? Qt::LeftButton : Qt::RightButton;
            const int gesture = Pick(0, 3);
            const Qt::KeyboardModifiers keys = RandomKeys(Pick(0, 5));
            done += QStringLiteral(": list gesture %1 on row %2 of %3, button %4, keys %5")
                        .arg(gesture)
                        .arg(row)
                        .arg(rows)
                        .arg(int(button))
                        .arg(int(keys));
            switch (gesture) {
            case 0: QTest::mouseClick(list->viewport(), button, keys, at); break;
            case 1: QTest::mouseDClick(list->viewport(), button, {}, at); break;
            case 2:
                list->setFocus();
                QTest::keyClick(list, Pick(0, 1) ? Qt::Key_Down : Qt::Key_Up);
                break;
            default:
                list->setFocus();
                QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
                break;
            }
            break;
        }
        case 8:
        case 9:
        case 10: { // a gesture on the plate
            const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
            const Qt::MouseButton button = buttons[Pick(0, 2)];
            const Qt::KeyboardModifiers keys = RandomKeys(Pick(0, 5));
            QPoint at = PlatePoint();
            QTest::mousePress(grid, button, keys, at);
            for (int n = Pick(0, 4); n > 0; --n) {
                at = PlatePoint();
                QMouseEvent move(QEvent::MouseMove, QPointF(at), grid->mapToGlobal(QPointF(at)), Qt::NoButton, button, keys);
                QCoreApplication::sendEvent(grid, &move);
            }
            QTest::mouseRelease(grid, button, keys, at);
            if (Pick(0, 5) == 0)
                QTest::mouseDClick(grid, button, keys, at);
            break;
        }
        case 11: { // the wheel
            const QPoint at = PlatePoint();
            QWheelEvent wheel(QPointF(at), grid->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, Pick(0, 1) ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(grid, &wheel);
            break;
        }
        case 12: {
            grid->setFocus();
            const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
            QTest::keyClick(grid, arrows[Pick(0, 3)]);
            break;
        }
        case 13:
            QTest::mouseClick(Get<QPushButton>("btnDeleteLayer"), Qt::LeftButton);
            break;
        case 14:
            QTest::mouseClick(Get<QPushButton>("btnMoreSet"), Qt::LeftButton);
            break;
        case 15:
        case 16:
            QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
            undoOrRedo = true;
            break;
        case 17:
            QTest::keyClick(w.get(), Pick(0, 1) ? Qt::Key_Y : Qt::Key_Z,
                            Pick(0, 1) ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            undoOrRedo = true;
            break;
        case 18: { // the 图层 menu
            const char *actions[] = {"actCutOutLayer", "actHideLayer", "actAddBlankLayer"};
            auto *action = Get<QAction>(actions[Pick(0, 2)]);
            if (action->isEnabled())
                action->trigger();
            break;
        }
        case 19: { // the 文件 menu: 新建, 另存设计为, 打开设计
            const int which = Pick(0, 7);
            if (which == 0) {
                Get<QAction>("actNew")->trigger();
                newDesign = w->Plate().LayerCount() == 0;
            } else if (which <= 2) {
                nextFile = dir.filePath(QStringLiteral("design%1.knotplate").arg(++saves));
                Get<QAction>("actSaveAs")->trigger();
            } else if (which == 3 && saves > 0) {
                nextFile = dir.filePath(QStringLiteral("design%1.knotplate").arg(Pick(1, saves)));
                Get<QAction>("actOpen")->trigger();
            }
            nextFile.clear();
            break;
        }
            break;
        case 20: { // a page's boxes
            const char *boxes[] = {"chkFontCutOut", "chkImageCutOut", "chkFontVertical"};
            auto *check = Get<QCheckBox>(boxes[Pick(0, 2)]);
            if (check->isVisible() && check->isEnabled())
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
            break;
        }
        case 21: { // an eye in the list
            const int rows = list->count();
            if (rows > 0) {
                const QRect row = list->ItemRect(Pick(0, rows - 1));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 8, row.center().y()));
            }
            break;
        }
        default: { // the zoom
            const char *actions[] = {"actZoomIn", "actZoomOut", "actFitWindow", "actActualSize"};
            Get<QAction>(actions[Pick(0, 3)])->trigger();
            break;
        }
        }
    }

    // The plate's settings, each layer's place, size, name and mode, and its knots.
    QByteArray PlateState() const
    {
        const TPlateModel &plate = w->Plate();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        const TPlateGridData data = plate.PlateData();
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << data.Width << data.Height << data.KnotSize << data.BackColor << data.FaceColor;
        for (int i = 0; i < plate.LayerCount(); ++i) {
            const TLayerMode mode = plate.LayerMode(i);
            out << plate.LayerPosition(i) << plate.LayerSize(i) << mode.CutOut << mode.Hidden
                << w->Document().LayerList().index(i).data().toString();
        }
        hash.addData(bytes);
        const QImage &knots = plate.KnotBitmap();
        for (int y = 0; y < knots.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(knots.constScanLine(y)),
                                        knots.width() * 4));
        return hash.result();
    }

    // Undo and redo bring back exactly what the plate held at that step.
    void CheckHistory(bool undoOrRedo)
    {
        const int index = w->Document().UndoStack().index();
        const QByteArray state = PlateState();
        if (undoOrRedo) {
            if (const auto seen = stateAt.find(index); seen != stateAt.end())
                QVERIFY2(seen->second == state, "undo or redo did not bring back the plate of that step");
            return;
        }
        stateAt.erase(stateAt.upper_bound(index), stateAt.end()); // no redo past a new step
        stateAt[index] = state;
    }

    // The picture is what a plate made afresh from the design draws.
    void CheckPicture()
    {
        TPlateModel fresh;
        fresh.SetDesign(w->Document().Design());
        const TPlateModel &plate = w->Plate();
        QCOMPARE(fresh.KnotBitmap(), plate.KnotBitmap());
        if (qint64(plate.PlateBitmap().width()) * plate.PlateBitmap().height() <= 4'000'000)
            QVERIFY2(fresh.PlateBitmap() == plate.PlateBitmap(), "the picture is not what the design draws");
    }

    // What the screen shows of a widget (the window's backing store) is what the widget
    // paints now: no change was left unannounced.
    void CheckOnScreen(QWidget *widget)
    {
        const QRect shown = widget->visibleRegion().boundingRect();
        if (shown.isEmpty() || !w->isVisible())
            return;
        const QPoint at = widget->mapTo(w.get(), shown.topLeft());
        const QImage screen = w->screen()
                                  ->grabWindow(w->winId(), at.x(), at.y(), shown.width(), shown.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage painted = widget->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
        // Antialiased edges (the eye) may differ by a level or two with the clip they were drawn in.
        const auto alike = [](const QImage &a, const QImage &b) {
            if (a.size() != b.size())
                return false;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    if (std::abs(qRed(p) - qRed(q)) > 16 || std::abs(qGreen(p) - qGreen(q)) > 16
                        || std::abs(qBlue(p) - qBlue(q)) > 16)
                        return false;
                }
            return true;
        };
        const bool same = alike(screen, painted);
        if (!same && qEnvironmentVariableIsSet("KNOTPLATE_MONKEY_SHOTS")) {
            screen.save(dir.filePath(QStringLiteral("screen.png")));
            painted.save(dir.filePath(QStringLiteral("painted.png")));
            qInfo() << "pictures in" << dir.path();
            dir.setAutoRemove(false);
        }
        QVERIFY2(same, qPrintable(widget->parentWidget()->objectName() + u'/' + widget->objectName()
                                  + QStringLiteral(" shows what it no longer is")));
    }

    // The window shows the plate as it is.
    void CheckInStep(int action)
    {
        const TPlateModel &plate = w->Plate();
        TOwnerDrawListBox *list = Get<TOwnerDrawListBox>("lstLayer");
        QCOMPARE(list->count(), plate.LayerCount());
        for (int i = 0; i < plate.LayerCount(); ++i) {
            const TPlateLayer layer = plate.Layer(i);
            const QString name = layer.Kind == lkText ? knot::LayerListModel::TextTag() + QLatin1Char(' ') + layer.Font.Text
                                                      : knot::LayerListModel::ImageTag() + QLatin1Char(' ')
                                                            + (layer.File.Name.isEmpty() ? QStringLiteral("（空白）")
                                                                                         : layer.File.Name);
            QCOMPARE(list->ItemText(i), name);
        }
        QCOMPARE(list->ItemIndex(), plate.LayerIndex());
        const TPlateGridData settings = plate.PlateData();
        QCOMPARE(Get<TUpDown>("udWidth")->Position(), settings.Width);
        QCOMPARE(Get<TUpDown>("udHeight")->Position(), settings.Height);
        QCOMPARE(Get<TUpDown>("udKnotSize")->Position(), settings.KnotSize);
        QCOMPARE(Get<QPushButton>("btnDeleteLayer")->isEnabled(), plate.LayerCount() > 0);
        QCOMPARE(Get<TColorBox>("clrbxBack")->Selected(), settings.BackColor);
        QCOMPARE(Get<TColorBox>("clrbxFace")->Selected(), settings.FaceColor);
        QCOMPARE(Get<QLabel>("lblZoom")->text(), QStringLiteral("%1%").arg(Get<TPlateGrid>("PlateGrid")->Zoom()));
        const TLayerMode mode = plate.LayerIndex() >= 0 ? plate.LayerMode(plate.LayerIndex()) : TLayerMode{};
        QCOMPARE(Get<QAction>("actCutOutLayer")->isChecked(), mode.CutOut);
        QCOMPARE(Get<QAction>("actHideLayer")->isChecked(), mode.Hidden);
        if (plate.LayerIndex() < 0) {
            QCOMPARE(Get<QStackedWidget>("pgcLayer")->currentWidget(), Get<QWidget>("tsFont"));
            if (newDesign) { // every box as the next text layer takes it
                QVERIFY(!Get<QCheckBox>("chkFontCutOut")->isChecked());
                QVERIFY(!Get<QCheckBox>("chkFontBold")->isChecked());
                QVERIFY(!Get<QCheckBox>("chkFontVertical")->isChecked());
            }
            return;
        }
        const TPlateLayer current = plate.LayerRecord(plate.LayerIndex());
        if (current.Kind == lkImage) {
            QCOMPARE(Get<QStackedWidget>("pgcLayer")->currentWidget(), Get<QWidget>("tsImage"));
            QCOMPARE(Get<TUpDown>("udImageAngle")->Position(), current.Image.Angle);
            QCOMPARE(Get<TUpDown>("udRateWidth")->Position(), current.Image.RateWidth);
            QCOMPARE(Get<TUpDown>("udRateHeight")->Position(), current.Image.RateHeight);
            // What is typed stays while the field has the focus; after, the value in effect.
            if (!Get<QLineEdit>("edtRateWidth")->hasFocus())
                QCOMPARE(Get<QLineEdit>("edtRateWidth")->text(), QString::number(current.Image.RateWidth));
            if (Get<QCheckBox>("chkLockRate")->isChecked())
                QCOMPARE(current.Image.RateWidth, current.Image.RateHeight);
            QCOMPARE(Get<QCheckBox>("chkImageCutOut")->isChecked(), mode.CutOut);
        } else {
            QCOMPARE(Get<QStackedWidget>("pgcLayer")->currentWidget(), Get<QWidget>("tsFont"));
            QCOMPARE(Get<TUpDown>("udFontSize")->Position(), current.Font.FontSize);
            QCOMPARE(Get<TUpDown>("udFontAngle")->Position(), current.Font.Angle);
            QCOMPARE(Get<QCheckBox>("chkFontBold")->isChecked(), current.Font.Bold);
            QCOMPARE(Get<QCheckBox>("chkFontVertical")->isChecked(), current.Font.Vertical);
            QCOMPARE(Get<QCheckBox>("chkFontCutOut")->isChecked(), mode.CutOut);
            QCOMPARE(Get<TFontNameBox>("cbxFontName")->SelectedFamily(), current.Font.FontName);
        }
        Q_UNUSED(action);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // recovery files and settings of the tests' own
        TApplication::UseUiFont();
        QVERIFY(dir.isValid());
        QImage photo = knot::NewRaster(24, 18);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, (x * y) % 7 < 3 ? qRgb(0, 0, 0) : qRgb(250, 250, 250));
        pictures << dir.filePath(QStringLiteral("photo.bmp"));
        QVERIFY(photo.save(pictures.back(), "BMP"));
        QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\xFF\xD8\xFF not a picture");
        broken.close();
        pictures << broken.fileName();
        connect(&modalPoll, &QTimer::timeout, this, &MonkeyTest::AnswerModal);
        modalPoll.start(5);
    }

    void randomActionsKeepTheWindowInStep()
    {
        const int actions = qEnvironmentVariableIntValue("KNOTPLATE_MONKEY_ACTIONS") > 0
                                ? qEnvironmentVariableIntValue("KNOTPLATE_MONKEY_ACTIONS")
                                : 3000;
        const unsigned seed = qEnvironmentVariableIsSet("KNOTPLATE_MONKEY_SEED")
                                  ? static_cast<unsigned>(qEnvironmentVariableIntValue("KNOTPLATE_MONKEY_SEED"))
                                  : 20261215U;
        gen.seed(seed);
        w = std::make_unique<TfrmMain>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        int undone = 0;
        for (int action = 0; action < actions; ++action) {
            const int stepBefore = w->Document().UndoStack().index();
            newDesign = false;
            Act();
            undone += w->Document().UndoStack().index() < stepBefore ? 1 : 0;
            // The repaints the action asked for, after the list's delayed layout.
            for (int round = 0; round < 3; ++round)
                QCoreApplication::processEvents();
            CheckInStep(action);
            CheckHistory(undoOrRedo);
            CheckPicture();
            CheckOnScreen(Get<TOwnerDrawListBox>("lstLayer")->viewport());
            CheckOnScreen(Get<QWidget>("PlateGrid"));
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("seed %1, action %2: %3").arg(seed).arg(action).arg(done)));
            QCOMPARE(faults, QStringList());
        }
        QVERIFY2(undone > actions / 50, "the shortcuts undid too little to have been tried");
        w.reset();
    }
};

QTEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
