#include "ui/MainWindow.h"

#include "document/DesignFile.h"
#include "document/RecoveryKeeper.h"
#include "layers/PictureFile.h"
#include "platform/Error.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/CaptionFit.h"
#include "ui/DesignMenu.h"
#include "ui/Edition.h"
#include "ui/FitPictureCommand.h"
#include "ui/GroupBoxStyle.h"
#include "ui/HelpLinks.h"
#include "ui/LayerCommands.h"
#include "ui/LayerMenu.h"
#include "ui/LayerPages.h"
#include "ui/LayerRows.h"
#include "ui/NumericFields.h"
#include "ui/PictureFileDialogs.h"
#include "ui/PlateFields.h"
#include "ui/PlateGestures.h"
#include "ui/ViewMenu.h"
#include "ui/WindowStatus.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLocale>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QUrl>

#include <vector>

namespace {

constexpr int kLeftColumnWidth = 233;
constexpr int kButtonPanelHeight = 76;
constexpr int kLayerGroupGap = 4;
// A new or opened design shows whole, but never magnified past its picture.
constexpr int kLargestStartZoom = 100;
const QString kGeometryKey = QStringLiteral("window/geometry");

bool IsDesignFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(knot::kDesignFileExtension), Qt::CaseInsensitive);
}

// The local files a drag carries that the window can open.
QStringList OpenableFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && (IsDesignFileName(path) || knot::IsLoadablePictureName(path)))
            files << path;
    }
    return files;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmMain>())
{
    ui->setupUi(this);
    FStatus = new TWindowStatus(*this);
    FMenu = new TDesignMenu(*this, FDocument);
    FFields = new TNumericFields(*this, *FStatus);
    FFields->SetOnEditEnd([this] { FDocument.EndEdit(); });
    FPlateFields = new TPlateFields(*this, *ui, FDocument, *FFields, FRunner);
    FPages = new TLayerPages(*this, *ui, FDocument, *FFields, FRunner);
    FRows = new TLayerRows(*this, *ui, FDocument, FRunner);
    FCommands = new TLayerCommands(*this, *ui, FDocument, *FPages, *FStatus, FRunner);
    FLayerMenu = new TLayerMenu(*this, *FMenu->MenuBar(), FDocument.Plate(), FCommands->MenuHandlers());
    new TViewMenu(*this, *FMenu->MenuBar(), *ui->PlateGrid, FStatus->Bar());
    FLayerMenu->AddPictureAction((new TFitPictureCommand(*this, FDocument))->Action());
    FGestures = new TPlateGestures(*this, *ui->PlateGrid, FDocument, *FStatus, FRunner,
                                   [this](int delta) { FPlateFields->StepKnotSize(delta); });
    FHelpLinks = new THelpLinks(*this, *ui, FRunner);
    FRecovery = new knot::RecoveryKeeper(FDocument);
    setAcceptDrops(true);
    // Group box captions sit on the frame line, as the places of the controls inside
    // them expect; other styles put the caption above the frame and the frame lower.
    for (QGroupBox *group : {ui->GroupBox1, ui->GroupBox2, ui->GroupBox3, ui->gbLayer})
        group->setStyle(knot::GroupBoxStyle());
    connect(ui->btnSavePlateGrid, &QPushButton::clicked, this, [this] { Run([&] { btnSavePlateGridClick(); }); });
    connect(ui->btnClose, &QPushButton::clicked, this, [this] { close(); });
    SetTips();
    knot::FitMainWindowCaptions(*ui);
    BindDocument();
    FormResize();
    // The plate starts as the fields show it, so the first picture already has their knot size.
    Run([&] { FPlateFields->Apply(); });
    ShowCaption();
}

TfrmMain::~TfrmMain()
{
    // The document outlives the parts and controls: its last signals (the history cleared)
    // must reach none of them, and they go while the window and its plate still exist.
    const QList<QObject *> parts = children();
    for (QObject *part : parts) {
        disconnect(&FDocument.Plate(), nullptr, part, nullptr);
        disconnect(&FDocument, nullptr, part, nullptr);
        disconnect(&FDocument.UndoStack(), nullptr, part, nullptr);
    }
    disconnect(&FDocument.UndoStack(), nullptr, this, nullptr);
    disconnect(&FDocument.Plate(), nullptr, this, nullptr);
    disconnect(&FDocument, nullptr, this, nullptr);
    FFields->Close();
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void TfrmMain::SetTips()
{
    // Tips where a control's use is not plain from its caption; the plate's also shows in
    // the status bar while the pointer is over it.
    const std::pair<QWidget *, const char *> tips[] = {
        {ui->edtKnotSize, QT_TR_NOOP("每个结的边长（像素）；在字版上转动鼠标滚轮也可以改变")},
        {ui->chkLockRate, QT_TR_NOOP("勾选时，宽度和高度按同一比例缩放")},
        {ui->btnMoreSet, QT_TR_NOOP("调整当前图片图层的颜色、亮度、对比度、黑白分割、镜像等，带预览")},
        {ui->lstLayer, QT_TR_NOOP("单击选择当前图层，双击把它放在字版正中；单击行右端的眼睛隐藏或显示图层")},
        {ui->btnDeleteLayer, QT_TR_NOOP("删除当前图层（可以用 Ctrl+Z 撤销）")},
        {ui->edtText, QT_TR_NOOP("要添加为文字图层的文字")},
        {ui->btnSavePlateGrid, QT_TR_NOOP("把字版保存为 JPEG、BMP 或 PNG 图片")},
        {ui->PlateGrid, QT_TR_NOOP("拖动左键移动当前图层；Ctrl+左键描结，Alt+左键擦结，右键切换，滚轮改结点大小")}};
    for (const auto &[widget, tip] : tips)
        widget->setToolTip(tr(tip));
    ui->PlateGrid->setStatusTip(tr("Ctrl+左键描结，Alt+左键擦结，右键切换，滚轮改结点大小"));
}

void TfrmMain::BindDocument()
{
    connect(&FDocument.Plate(), &TPlateModel::Changed, this,
            [this](const knot::PlateChange &change) { Run([&] { ShowChange(change); }); });
    connect(&FDocument, &TPlateDocument::ModifiedChanged, this, [this] { ShowCaption(); });
    connect(&FDocument, &TPlateDocument::FileNameChanged, this, [this] { ShowCaption(); });
    FMenu->SetSavePicture([this] { Run([&] { btnSavePlateGridClick(); }); });
    connect(FMenu, &TDesignMenu::Saved, this, &TfrmMain::Saved);
    connect(this, &TfrmMain::Saved, this, [this](const QString &path) {
        FStatus->ShowTimed(tr("已保存到 %1").arg(QDir::toNativeSeparators(path)));
    });
    connect(FRecovery, &knot::RecoveryKeeper::WriteFailed, this, [this](const QString &message) {
        FStatus->ShowTimed(tr("无法写入恢复文件：%1").arg(message));
        FStatus->ShowWorkKept(false, message);
    });
    connect(FRecovery, &knot::RecoveryKeeper::KeptChanged, this,
            [this](bool kept) { FStatus->ShowWorkKept(kept, FRecovery->Failure()); });
    ShowChange({knot::kWholeDesign, Plate().LayerIndex()});
}

void TfrmMain::ShowChange(const knot::PlateChange &Change)
{
    FPlateFields->Show(Change);
    FRows->Show(Change);
    FPages->Show(Change);
    if (Change.Has(knot::PlateChangeFlag::Design) && isVisible())
        ui->PlateGrid->FitWindow(kLargestStartZoom);
}

void TfrmMain::ShowCaption()
{
    const QString name = FDocument.FileName().isEmpty() ? tr("未命名") : QFileInfo(FDocument.FileName()).fileName();
    setWindowTitle(name + QStringLiteral("[*] — ") + TApplication::ProductTitle() + QLatin1Char(' ')
                   + knot::edition::EditionLabel());
    setWindowModified(FDocument.IsModified());
}

void TfrmMain::OfferRecovery()
{
    std::vector<knot::LeftRecovery> left = knot::ClaimLeftRecoveries(FRecovery->Folder());
    for (knot::LeftRecovery &recovery : left)
        OfferLeftRecovery(recovery);
}

namespace {

QString RecoveredName(const knot::LeftRecovery &recovery)
{
    const QString fileName = recovery.DesignFileName();
    return fileName.isEmpty() ? TfrmMain::tr("未命名") : QFileInfo(fileName).fileName();
}

} // namespace

// One question per file: bring it back, keep it in a design file, or let it go (only once
// the user has been told it is then lost). Nothing is removed before it is kept elsewhere.
void TfrmMain::OfferLeftRecovery(knot::LeftRecovery &Recovery)
{
    const QString when = QLocale().toString(Recovery.WrittenAt(), QLocale::ShortFormat);
    const QString text = Recovery.IsOlder()
        ? tr("上次未保存的设计“%1”只留下一份较早的版本（%2 自动保存）：在那之后的修改没能写入恢复文件。")
        : tr("上次未保存的设计“%1”可以恢复（%2 自动保存）。");
    for (;;) {
        QMessageBox box(QMessageBox::Question, TApplication::ProductTitle(), text.arg(RecoveredName(Recovery), when),
                        QMessageBox::Yes | QMessageBox::Save | QMessageBox::Discard, this);
        box.button(QMessageBox::Yes)->setText(tr("恢复"));
        box.button(QMessageBox::Save)->setText(tr("另存为…"));
        box.button(QMessageBox::Discard)->setText(tr("丢弃"));
        box.setDefaultButton(QMessageBox::Yes);
        const int answer = box.exec();
        if (answer == QMessageBox::Yes) {
            TPlateDesign design;
            if (!LoadLeftRecovery(Recovery, design))
                return;
            // A window that already holds work keeps it; the recovered design gets one of its own.
            TfrmMain *target = this;
            if (FDocument.IsModified() || !FDocument.FileName().isEmpty()) {
                target = new TfrmMain;
                target->setAttribute(Qt::WA_DeleteOnClose);
                target->ShowAtStart();
            }
            target->Run([&] { target->FRecovery->Recover(Recovery, design); });
            return;
        }
        if (answer == QMessageBox::Save) {
            TPlateDesign design;
            if (!LoadLeftRecovery(Recovery, design))
                return;
            if (FMenu->SaveOtherDesignAs(design, Recovery.DesignFileName())) {
                Recovery.Remove();
                return;
            }
        } else if (answer == QMessageBox::Discard
                   && TApplication::Ask(this, tr("丢弃后，这份未保存的设计将永久丢失，无法找回。确定丢弃吗？"))) {
            Recovery.Remove();
            return;
        }
    }
}

// An unreadable recovery is renamed aside, never deleted: the user is told where it is.
bool TfrmMain::LoadLeftRecovery(knot::LeftRecovery &Recovery, TPlateDesign &Design)
{
    try {
        Design = Recovery.Load();
        return true;
    } catch (const knot::KnotError &error) {
        const QString path = Recovery.DesignPath();
        const QString kept = Recovery.SetAside();
        TApplication::ShowError(tr("无法读取恢复文件：%1\n它已保留为“%2”。")
                                    .arg(error.message(), QDir::toNativeSeparators(kept.isEmpty() ? path : kept)));
    } catch (...) {
        TApplication::ShowException(std::current_exception());
    }
    return false;
}

void TfrmMain::OpenFile(const QString &FileName)
{
    if (IsDesignFileName(FileName)) {
        if (FMenu->MaybeSave())
            FMenu->OpenDesignFile(FileName);
        return;
    }
    Run([&] { FCommands->LoadImageLayer(FileName); });
}

void TfrmMain::btnSavePlateGridClick()
{
    TSavePlateDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString fileName = dialog.FileName();
    {
        knot::TBusyCursor busy;
        Plate().SaveToFile(fileName);
    }
    emit Saved(fileName);
}

bool TfrmMain::event(QEvent *event)
{
    // A plain widget window has no status bar of its own to show status tips on.
    if (event->type() == QEvent::StatusTip) {
        FStatus->ShowTip(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

void TfrmMain::ShowAtStart()
{
    const QByteArray geometry = QSettings().value(kGeometryKey).toByteArray();
    if (!geometry.isEmpty() && restoreGeometry(geometry)) {
        show();
    } else {
        resize(747, 646);
        if (const QScreen *display = screen())
            move(display->availableGeometry().center() - rect().center());
        showMaximized();
    }
    ui->PlateGrid->setFocus();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Closing asks nothing while what is unsaved stays in the recovery file.
    FRecovery->Flush();
    if (!FRecovery->WorkKept() && !KeepUnkeptWork()) {
        event->ignore();
        return;
    }
    QSettings().setValue(kGeometryKey, saveGeometry());
    QWidget::closeEvent(event);
}

// The recovery file could not take the unsaved work: the user saves it, lets it go, or
// stays. True to close.
bool TfrmMain::KeepUnkeptWork()
{
    QMessageBox box(QMessageBox::Warning, TApplication::ProductTitle(),
                    tr("未保存的修改无法写入恢复文件（%1）。关闭窗口后，这些修改将会丢失。")
                        .arg(FRecovery->Failure()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Save)->setText(tr("另存为…"));
    box.button(QMessageBox::Discard)->setText(tr("丢弃并关闭"));
    box.setDefaultButton(QMessageBox::Save);
    const int answer = box.exec();
    if (answer == QMessageBox::Save)
        return FMenu->SaveDesignAs();
    return answer == QMessageBox::Discard;
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!OpenableFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    const QStringList files = OpenableFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    for (const QString &file : files)
        OpenFile(file);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

// The left column runs the full height with the buttons at its foot; the layer group
// ends a little above them, so only the layer list grows and shrinks with the window.
// A window too short for the smallest layer group makes the column scroll, widened by
// its scroll bar so that the bar covers no field.
void TfrmMain::FormResize()
{
    const int w = width();
    // The menu bar above and the status bar below; the form's controls keep their places
    // between them.
    QStatusBar &status = FStatus->Bar();
    const int top = FMenu->MenuBar()->sizeHint().height();
    const int bottom = status.sizeHint().height();
    FMenu->MenuBar()->setGeometry(0, 0, w, top);
    status.setGeometry(0, height() - bottom, w, bottom);
    const int h = std::max(0, height() - top - bottom);
    const QRect group = ui->gbLayer->geometry();
    const int shortest =
        group.y() + ui->gbLayer->minimumSizeHint().height() + kLayerGroupGap + kButtonPanelHeight;
    const int column = std::max(h, shortest);
    const bool scrolls = column > h;
    QScrollArea *left = ui->LeftColumn;
    left->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int leftWidth = kLeftColumnWidth + (scrolls ? left->verticalScrollBar()->sizeHint().width() : 0);
    left->setGeometry(0, top, leftWidth, h);
    ui->Panel1->resize(kLeftColumnWidth, column);
    ui->ScrollBox1->setGeometry(leftWidth, top, std::max(0, w - leftWidth), h);
    ui->pnlButton->setGeometry(0, column - kButtonPanelHeight, kLeftColumnWidth, kButtonPanelHeight);
    ui->gbLayer->setGeometry(group.x(), group.y(), group.width(),
                             std::max(0, ui->pnlButton->y() - group.y() - kLayerGroupGap));
}
