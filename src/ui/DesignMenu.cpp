/*
 * Builds the window's menu bar and carries out its design commands. Commands that would replace
 * the document's design go through MaybeSave first, and a false result from any step stops the
 * ones after it. Loading and saving work on files first and touch the document only after they
 * succeed. The recent designs live in QSettings rather than in a member, and the submenu is
 * rebuilt from there.
 */
#include "ui/DesignMenu.h"

#include "document/DesignFile.h"
#include "document/PlateDocument.h"
#include "platform/Error.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/ChartCommands.h"
#include "ui/PictureFileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QUndoStack>

namespace {

constexpr int kRecentCount = 8;
const QString kRecentKey = QStringLiteral("recentDesigns");
// Both design dialogs share one name, and so the folder they open in.
const QString kDesignDialog = QStringLiteral("dlgDesign");

QString DesignFilter()
{
    return QCoreApplication::translate("DesignMenu", "结艺设计文件 (*%1)")
        .arg(QLatin1String(knot::kDesignFileExtension));
}

} // namespace

TDesignMenu::TDesignMenu(QWidget &window, TPlateDocument &document)
    : QObject(&window), FWindow(window), FDocument(document), FMenuBar(new QMenuBar(&window))
{
    FMenuBar->setObjectName(QStringLiteral("mnuMain"));
    QMenu *file = FMenuBar->addMenu(tr("文件(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    // The handler is connected with this object as context, so the connection ends with it.
    auto add = [&](QMenu *menu, const char *name, const QString &text, const QList<QKeySequence> &keys,
                   auto handler) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(file, "actNew", tr("新建(&N)"), {QKeySequence::New}, [this] { NewDesign(); });
    add(file, "actOpen", tr("打开设计(&O)..."), {QKeySequence::Open}, [this] { OpenDesign(); });
    FRecentMenu = file->addMenu(tr("最近的设计(&R)"));
    FRecentMenu->setObjectName(QStringLiteral("mnuRecent"));
    file->addSeparator();
    add(file, "actSave", tr("保存设计(&S)"), {QKeySequence::Save}, [this] { SaveDesign(); });
    add(file, "actSaveAs", tr("另存设计为(&A)..."), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        [this] { SaveDesignAs(); });
    // FSavePicture is looked up when the action fires, so SetSavePicture may be called after
    // construction; until then the command does nothing.
    add(file, "actSavePicture", tr("保存字版图片(&P)..."), {}, [this] {
        if (FSavePicture)
            FSavePicture();
    });
    file->addSeparator();
    auto *chart = new TChartCommands(FWindow, FDocument);
    chart->AddTo(*file);
    // Signal to signal: a receiver connected to this menu's Saved also hears of files the chart
    // commands write.
    connect(chart, &TChartCommands::Saved, this, &TDesignMenu::Saved);
    file->addSeparator();
    add(file, "actQuit", tr("退出(&X)"), {QKeySequence(Qt::CTRL | Qt::Key_Q)}, [this] { FWindow.close(); });

    QMenu *edit = FMenuBar->addMenu(tr("编辑(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    // The stack itself enables and disables these actions and adds the command's text after the
    // given prefix, so nothing here has to follow the history.
    QAction *undo = FDocument.UndoStack().createUndoAction(edit, tr("撤销"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QAction *redo = FDocument.UndoStack().createRedoAction(edit, tr("重做"));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction *action : {undo, redo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        edit->addAction(action);
    }
    // The shortcuts work with the menu bar hidden or not yet shown.
    FWindow.addActions(file->actions());
    FWindow.addActions({undo, redo});
    connect(FRecentMenu, &QMenu::aboutToShow, this, &TDesignMenu::FillRecentMenu);
    // Refilling on aboutToShow is not enough: with no recent designs the submenu must already be
    // disabled before anyone tries to open it.
    FillRecentMenu();
}

// Returns true at once for an unmodified design, without asking.
bool TDesignMenu::MaybeSave()
{
    if (!FDocument.IsModified())
        return true;
    const auto answer = QMessageBox::question(
        &FWindow, QApplication::applicationDisplayName(), tr("当前设计已修改，要保存吗？"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Choosing to save counts as going on only if the save succeeded: cancelling the save dialog
    // or a write error gives false, and the caller leaves the design in place.
    if (answer == QMessageBox::Save)
        return SaveDesign();
    return answer == QMessageBox::Discard;
}

bool TDesignMenu::NewDesign()
{
    if (!MaybeSave())
        return false;
    FDocument.NewDesign();
    return true;
}

bool TDesignMenu::OpenDesign()
{
    // Asked before the file dialog, so a user who saves here and then cancels that dialog still
    // keeps the current design open.
    if (!MaybeSave())
        return false;
    QFileDialog dialog(&FWindow, tr("打开设计"), QString(), DesignFilter());
    knot::MakeWidgetDialog(dialog, kDesignDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return OpenDesignFile(dialog.selectedFiles().constFirst());
}

// Replaces the design without asking about unsaved changes, so callers go through MaybeSave first,
// as OpenDesign and the recent entries do.
bool TDesignMenu::OpenDesignFile(const QString &FileName)
{
    // Made absolute so that the recent entry still works from another working directory.
    const QString path = QFileInfo(FileName).absoluteFilePath();
    // Loaded into a local first: when loading throws, the document and the recent list are
    // unchanged.
    TPlateDesign design;
    try {
        // Destroyed on leaving the try block, so it has ended before the catch block shows the
        // error.
        knot::TBusyCursor busy;
        design = knot::LoadDesignFile(path);
    } catch (...) {
        TApplication::ShowException(std::current_exception());
        return false;
    }
    FDocument.ResetDesign(design, path, false);
    AddRecent(path);
    return true;
}

bool TDesignMenu::SaveDesign()
{
    if (FDocument.FileName().isEmpty())
        return SaveDesignAs();
    return SaveTo(FDocument.FileName());
}

bool TDesignMenu::SaveDesignAs()
{
    const QString path = AskSavePath(FDocument.FileName());
    // An empty path means cancelled, and the short circuit keeps it from reaching SaveTo.
    return !path.isEmpty() && SaveTo(path);
}

QString TDesignMenu::AskSavePath(const QString &Suggested)
{
    QFileDialog dialog(&FWindow, tr("保存设计"), QString(), DesignFilter());
    knot::MakeWidgetDialog(dialog, kDesignDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The constant carries its leading dot, since it is appended directly to names below; mid(1)
    // drops it for the suffix.
    dialog.setDefaultSuffix(QString::fromLatin1(knot::kDesignFileExtension).mid(1));
    dialog.selectFile(Suggested.isEmpty() ? tr("未命名") + QLatin1String(knot::kDesignFileExtension) : Suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString path = dialog.selectedFiles().constFirst();
    // The dialog adds its default suffix only to a name without one, so "plate.v2" gets the
    // extension here. Ignoring case keeps a name already ending in the extension in capitals from
    // getting it twice.
    if (!path.endsWith(QLatin1String(knot::kDesignFileExtension), Qt::CaseInsensitive))
        path += QLatin1String(knot::kDesignFileExtension);
    return path;
}

bool TDesignMenu::SaveOtherDesignAs(const TPlateDesign &Design, const QString &Suggested)
{
    const QString path = AskSavePath(Suggested);
    if (path.isEmpty())
        return false;
    try {
        knot::TBusyCursor busy;
        knot::SaveDesignFile(Design, path);
    } catch (...) {
        TApplication::ShowException(std::current_exception());
        return false;
    }
    // There is no MarkSaved here, unlike in SaveTo: the window's document keeps its own file name
    // and modified state.
    AddRecent(path);
    emit Saved(path);
    return true;
}

bool TDesignMenu::SaveTo(const QString &FileName)
{
    try {
        knot::TBusyCursor busy;
        knot::SaveDesignFile(FDocument.Design(), FileName);
    } catch (...) {
        TApplication::ShowException(std::current_exception());
        return false;
    }
    // Reached only after the file was written, so a failed save leaves the design modified. Saved
    // comes last, when the document and the recent list are already up to date for its receivers.
    FDocument.MarkSaved(FileName);
    AddRecent(FileName);
    emit Saved(FileName);
    return true;
}

QStringList TDesignMenu::RecentDesigns() const
{
    return QSettings().value(kRecentKey).toStringList();
}

void TDesignMenu::AddRecent(const QString &FileName)
{
    QStringList recent = RecentDesigns();
    // Removing before prepending keeps each path once: with A, B, C stored, adding C gives C, A,
    // B. A ninth path pushes out the oldest.
    recent.removeAll(FileName);
    recent.prepend(FileName);
    while (recent.size() > kRecentCount)
        recent.removeLast();
    QSettings().setValue(kRecentKey, recent);
    FillRecentMenu();
}

void TDesignMenu::FillRecentMenu()
{
    FRecentMenu->clear();
    const QStringList recent = RecentDesigns();
    for (int i = 0; i < recent.size(); ++i) {
        // Copied for the handler to capture by value, since the list is gone by the time an entry
        // is clicked.
        const QString path = recent[i];
        // The & makes the number the entry's access key, and the cap of eight keeps it to one
        // digit.
        QAction *action = FRecentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        connect(action, &QAction::triggered, this, [this, path] {
            if (MaybeSave())
                OpenDesignFile(path);
        });
    }
    FRecentMenu->setEnabled(!recent.isEmpty());
}

