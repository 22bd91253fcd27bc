#include "ui/MainWindow.h"

#include "document/DesignFile.h"
#include "document/LayerListModel.h"
#include "document/RecoveryKeeper.h"
#include "language/InterfaceLanguage.h"
#include "layers/PictureFile.h"
#include "platform/Error.h"
#include "plate/SettingRanges.h"
#include "platform/Rounding.h"
#include "ui/AboutBox.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/CaptionFit.h"
#include "ui/DesignMenu.h"
#include "ui/Edition.h"
#include "ui/GroupBoxStyle.h"
#include "ui/HelpWindow.h"
#include "ui/FitPictureCommand.h"
#include "ui/ImageEffectDialog.h"
#include "ui/LayerMenu.h"
#include "ui/Shell.h"
#include "ui/NumberField.h"
#include "ui/PictureFileDialogs.h"
#include "ui/UpDown.h"
#include "ui/ViewMenu.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include <optional>
#include <utility>

namespace {

constexpr int kEyeWidth = 18; // the eye at the right end of a layer's row
constexpr int kSavedMessageMs = 5000;
const QColor kSelectedRowColor(65, 121, 214);
const QColor kTagColor(160, 160, 160);
const QColor kLinkColor(1, 57, 150);
const QColor kLinkHoverColor(65, 121, 214);

constexpr int kLeftColumnWidth = 233;
constexpr int kButtonPanelHeight = 76;
constexpr int kLayerGroupGap = 4;

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Texts as functions, not constants: a constant would be made before the translator is in place.
QString PlateHint()
{
    return QCoreApplication::translate("MainWindow", "Ctrl+左键描结，Alt+左键擦结，右键切换，滚轮改结点大小");
}

QString NoLayerToPaint()
{
    return QCoreApplication::translate(
        "MainWindow", "描结要在当前图层上：指针下没有可描的图层。可用“图层 → 添加空白图层”添加一个铺满字版的图层");
}

QString CutOutTag()
{
    return QCoreApplication::translate("MainWindow", "镂空");
}

// The help document next to the program, wherever the program was started from, else in
// the data folder an install puts it in.
QString FindHelpFile()
{
    for (const QString &folder : knot::HelpFolders(QStringLiteral(KNOTPLATE_DATA_FROM_PROGRAM)))
        if (QString help = knot::FindHelpFile(folder, knot::InterfaceLanguage::Current()); !help.isEmpty())
            return help;
    return {};
}

// An edition's address as the shortcut keeps it, ending in "/".
QString WithTrailingSlash(const QString &address)
{
    return address.endsWith(QLatin1Char('/')) ? address : address + QLatin1Char('/');
}

// Only these take part in the mouse combinations; the Windows/Meta key and the keypad
// mark do not.
Qt::KeyboardModifiers ShiftKeys(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

// Visible characters remain once blanks and control characters are cut from both ends.
bool HasVisibleText(const QString &text)
{
    for (const QChar c : text)
        if (!c.isSpace() && c.category() != QChar::Other_Control)
            return true;
    return false;
}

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
    frmImageEffect = new TfrmImageEffect(this);
    FMenu = new TDesignMenu(*this, FDocument);
    FStatusBar = new QStatusBar(this);
    FStatusBar->setObjectName(QStringLiteral("stbMain"));
    FKnotLabel = new QLabel(FStatusBar);
    FKnotLabel->setObjectName(QStringLiteral("lblKnot"));
    FStatusBar->addPermanentWidget(FKnotLabel);
    FLayerMenu = new TLayerMenu(*this, *FMenu->MenuBar(), FDocument.Plate(), LayerMenuHandlers());
    new TViewMenu(*this, *FMenu->MenuBar(), *ui->PlateGrid, *FStatusBar);
    FLayerMenu->AddPictureAction((new TFitPictureCommand(*this, FDocument))->Action());
    FRecovery = new knot::RecoveryKeeper(FDocument);
    setAcceptDrops(true);
    BindControls();
    BindDocument();
    FormCreate();
    ShowCaption();
    frmAbout = new TfrmAbout(this);
}

TfrmMain::~TfrmMain()
{
    // The document outlives the controls: its last signals (the history cleared) must not
    // reach them.
    disconnect(&FDocument.UndoStack(), nullptr, this, nullptr);
    disconnect(&FDocument.Plate(), nullptr, this, nullptr);
    disconnect(&FDocument, nullptr, this, nullptr);
    // The controls go while the window and its plate still exist: none of their last
    // signals may reach a half-destroyed window.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void TfrmMain::BindControls()
{
    ui->PlateGrid->SetPlate(&FDocument.PlateForView());
    ui->PlateGrid->setMouseTracking(true); // the status bar names the knot under the pointer
    ui->lstLayer->setModel(&FDocument.LayerList());
    // Group box captions sit on the frame line, as the places of the controls inside
    // them expect; other styles put the caption above the frame and the frame lower.
    for (QGroupBox *group : {ui->GroupBox1, ui->GroupBox2, ui->GroupBox3, ui->gbLayer})
        group->setStyle(knot::GroupBoxStyle());
    ui->lstLayer->SetItemHeight(17);
    ui->lstLayer->SetOnDrawItem(
        [this](QPainter &canvas, int index, const QRect &rect, bool selected) {
            lstLayerDrawItem(canvas, index, rect, selected);
        });

    // Each numeric edit with its spin button; range, step and start value come from the
    // one table of settings.
    namespace setting = knot::setting;
    FNumericFields = {{{ui->edtWidth, ui->udWidth, setting::PlateWidth},
                       {ui->edtHeight, ui->udHeight, setting::PlateHeight},
                       {ui->edtKnotSize, ui->udKnotSize, setting::KnotSize},
                       {ui->edtFontSize, ui->udFontSize, setting::FontSize},
                       {ui->edtFontAngle, ui->udFontAngle, setting::FontAngle},
                       {ui->edtImageAngle, ui->udImageAngle, setting::ImageAngle},
                       {ui->edtRateWidth, ui->udRateWidth, setting::LayerScale},
                       {ui->edtRateHeight, ui->udRateHeight, setting::LayerScale}}};
    for (const auto &[edit, partner, range] : FNumericFields) {
        partner->setMinimum(range.minimum);
        partner->setMaximum(range.maximum);
        partner->setIncrement(range.increment);
        partner->setPosition(range.initial);
        partner->SetAssociate(edit);
        edit->setText(QString::number(range.initial));
        edit->installEventFilter(this);
        // Digits come from the keys only: an input method would bypass the key filter.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setAcceptDrops(false);
    }
    ui->clrbxBack->SetSelected(knot::kStartingPlate.BackColor);
    ui->clrbxFace->SetSelected(knot::kStartingPlate.FaceColor);

    for (QLineEdit *edit : {ui->edtWidth, ui->edtHeight, ui->edtKnotSize})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { Run([&] { LatticeDataEditChange(edit); }); });
    for (QLineEdit *edit : {ui->edtFontSize, ui->edtFontAngle})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { Run([&] { FontDataChange(edit); }); });
    for (QLineEdit *edit : {ui->edtImageAngle, ui->edtRateWidth, ui->edtRateHeight})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { Run([&] { ImageDataEditChange(edit); }); });
    for (TColorBox *box : {ui->clrbxBack, ui->clrbxFace})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { Run([&] { LatticeColorChange(); }); });
    connect(ui->cbxFontName, &QComboBox::currentIndexChanged, this, [this] { Run([&] { cbxFontNameChange(); }); });
    connect(ui->chkFontBold, &QCheckBox::toggled, this, [this] { Run([&] { chkFontBoldClick(); }); });
    connect(ui->chkFontVertical, &QCheckBox::toggled, this, [this] { Run([&] { chkFontBoldClick(); }); });
    connect(ui->chkFontCutOut, &QCheckBox::toggled, this, [this] { Run([&] { chkCutOutClick(ui->chkFontCutOut); }); });
    connect(ui->chkImageCutOut, &QCheckBox::toggled, this,
            [this] { Run([&] { chkCutOutClick(ui->chkImageCutOut); }); });
    ui->lstLayer->viewport()->installEventFilter(this); // the eyes in the rows

    connect(ui->edtText, &QLineEdit::textChanged, this, [this] { Run([&] { edtTextChange(); }); });
    connect(ui->btnInputText, &QPushButton::clicked, this, [this] { Run([&] { btnInputTextClick(); }); });
    connect(ui->btnLoadImage, &QPushButton::clicked, this, [this] { Run([&] { btnLoadImageClick(); }); });
    connect(ui->btnMoreSet, &QPushButton::clicked, this, [this] { Run([&] { btnMoreSetClick(); }); });
    connect(ui->btnSavePlateGrid, &QPushButton::clicked, this, [this] { Run([&] { btnSavePlateGridClick(); }); });
    connect(ui->btnDeleteLayer, &QPushButton::clicked, this, [this] { Run([&] { DeleteLayerClick(); }); });
    connect(ui->btnClose, &QPushButton::clicked, this, [this] { Run([&] { btnCloseClick(); }); });
    connect(ui->btnHelp, &QPushButton::clicked, this, [this] { Run([&] { btnHelpClick(); }); });
    connect(ui->btnAbout, &QPushButton::clicked, this, [this] { Run([&] { btnAboutClick(); }); });
    connect(ui->lstLayer, &TOwnerDrawListBox::Click, this, [this] { Run([&] { lstLayerClick(); }); });
    connect(ui->lstLayer, &TOwnerDrawListBox::DblClick, this, [this] { Run([&] { lstLayerDblClick(); }); });

    TPlateGrid *grid = ui->PlateGrid;
    connect(grid, &TPlateGrid::OnArrowKeyDown, this, [this](int key) { Run([&] { PlateGridArrowKeyDown(key); }); });
    connect(grid, &TPlateGrid::OnMouseWhellUp, this, [this] { Run([&] { PlateGridMouseWhellUp(); }); });
    connect(grid, &TPlateGrid::OnMouseWhellDn, this, [this] { Run([&] { PlateGridMouseWhellDn(); }); });
    connect(grid, &TPlateGrid::OnMouseDown, this, [this](Qt::MouseButton button, TShiftState shift, QPoint p) {
        Run([&] { PlateGridMouseDown(button, shift, p); });
    });
    connect(grid, &TPlateGrid::OnMouseMove, this,
            [this](TShiftState shift, QPoint p) { Run([&] { PlateGridMouseMove(shift, p); }); });
    connect(grid, &TPlateGrid::OnMouseUp, this, [this] { Run([&] { PlateGridMouseUp(); }); });

    // The link area: pointer and clicks reach lblHomeBBSURL... through the event filter.
    // The labels are taller than their 12-pixel font: the installed Song face draws its
    // underline two pixels below the glyphs, where a 12-pixel label would cut it off.
    const QString site = knot::edition::SiteName();
    ui->GroupBox1->setTitle(tr("欢迎访问%1").arg(site));
    ui->lblHomeURL->setText(site + QLatin1Char(' ') + Utf8(knot::edition::kSiteHost));
    ui->lblBBSURL->setText(knot::edition::ForumName() + QLatin1Char(' ') + Utf8(knot::edition::kForumHost));
    ui->lblShortCut->setText(tr("在桌面上创建%1快捷方式").arg(site));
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
    ui->PlateGrid->setStatusTip(PlateHint());
    const std::initializer_list<QLabel *> links{ui->lblHomeURL, ui->lblBBSURL, ui->lblShortCut};
    int tag = 1;
    for (QLabel *link : links) {
        link->setProperty("Tag", tag++);
        link->setCursor(Qt::PointingHandCursor);
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, kLinkColor);
        link->setPalette(palette);
        link->installEventFilter(this);
    }
    if (knot::InterfaceLanguage::Current() == knot::UiLanguage::English)
        knot::FitMainWindowCaptions(*ui);
}

void TfrmMain::BindDocument()
{
    const TPlateModel &plate = FDocument.Plate();
    connect(&plate, &TPlateModel::CurrentLayerChanged, this, [this](int index) { CurrentLayerChanged(index); });
    // Undo, redo and a design put in place change what the fields show; the window's own
    // commands changed it from the fields, which show it already.
    connect(&FDocument.UndoStack(), &QUndoStack::indexChanged, this, [this] {
        if (!FRunner.Running())
            Run([&] { ShowDocument(); });
    });
    connect(&plate, &TPlateModel::LayersReset, this, [this] { Run([&] { ShowDocument(); }); });
    connect(&FDocument, &TPlateDocument::ModifiedChanged, this, [this] { ShowCaption(); });
    connect(&FDocument, &TPlateDocument::FileNameChanged, this, [this] { ShowCaption(); });
    FMenu->SetSavePicture([this] { Run([&] { btnSavePlateGridClick(); }); });
    connect(FMenu, &TDesignMenu::Saved, this, &TfrmMain::Saved);
    connect(this, &TfrmMain::Saved, this, [this](const QString &path) {
        FStatusBar->showMessage(tr("已保存到 %1").arg(QDir::toNativeSeparators(path)), kSavedMessageMs);
        FTimedMessage.start();
    });
    connect(FRecovery, &knot::RecoveryKeeper::WriteFailed, this, [this](const QString &message) {
        FStatusBar->showMessage(tr("无法写入恢复文件：%1").arg(message), kSavedMessageMs);
        FTimedMessage.start();
    });
}

void TfrmMain::ShowCaption()
{
    const QString name = FDocument.FileName().isEmpty() ? tr("未命名") : QFileInfo(FDocument.FileName()).fileName();
    setWindowTitle(name + QStringLiteral("[*] — ") + TApplication::ProductTitle() + QLatin1Char(' ')
                   + knot::edition::EditionLabel());
    setWindowModified(FDocument.IsModified());
}

void TfrmMain::ShowDocument()
{
    ShowPlateFields();
    CurrentLayerChanged(Plate().LayerIndex());
}

void TfrmMain::ShowPlateFields()
{
    const TPlateGridData data = Plate().PlateData();
    const QScopedValueRollback quiet(ApplyPlateChanges, false);
    ShowPosition(ui->udWidth, data.Width);
    ShowPosition(ui->udHeight, data.Height);
    ShowPosition(ui->udKnotSize, data.KnotSize);
    ui->clrbxBack->SetSelected(data.BackColor);
    ui->clrbxFace->SetSelected(data.FaceColor);
}

// The list selects the current layer and the pages show it; with none, the start pages.
void TfrmMain::CurrentLayerChanged(int Index)
{
    ui->lstLayer->SetItemIndex(Index);
    ui->btnDeleteLayer->setEnabled(Plate().LayerCount() > 0);
    if (Index >= 0) {
        ShowCurrentLayerFields();
    } else {
        ui->tsImage->setEnabled(false);
        ui->tsFont->setEnabled(true);
        ui->pgcLayer->setCurrentWidget(ui->tsFont);
    }
}

void TfrmMain::OfferRecovery()
{
    if (!FRecovery->HasRecovery())
        return;
    QMessageBox box(QMessageBox::Question, TApplication::ProductTitle(), tr("恢复上次未保存的设计？"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes) {
        FRecovery->Discard();
        return;
    }
    Run([&] { FRecovery->Recover(); });
}

void TfrmMain::OpenFile(const QString &FileName)
{
    if (IsDesignFileName(FileName)) {
        if (FMenu->MaybeSave())
            FMenu->OpenDesignFile(FileName);
        return;
    }
    Run([&] { LoadImageLayer(FileName); });
}

bool TfrmMain::event(QEvent *event)
{
    // A plain widget window has no status bar of its own to show status tips on.
    if (event->type() == QEvent::StatusTip) {
        // A hint never covers what a save just said: that message ends by itself.
        if (!FTimedMessage.isValid() || FTimedMessage.hasExpired(kSavedMessageMs))
            FStatusBar->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Closing asks nothing: what is unsaved stays in the recovery file.
    FRecovery->Flush();
    QWidget::closeEvent(event);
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

TUpDown *TfrmMain::PartnerOf(const QLineEdit *Edit) const
{
    for (const NumericField &field : FNumericFields)
        if (field.Edit == Edit)
            return field.Partner;
    throw knot::KnotError(tr("找不到“%1”的数值按钮。").arg(Edit->objectName()));
}

// ---- Window ------------------------------------------------------------------------

void TfrmMain::FormCreate()
{
    ui->btnHelp->setEnabled(!FindHelpFile().isEmpty());
    ApplyFontChanges = true;
    ApplyImageChanges = true;
    MovingLayer = false;
    ui->cbxFontName->FillInstalledFamilies();
    const QString song = QStringLiteral("宋体");
    ui->cbxFontName->SelectName(song);
    // Where no family bears that name, the one it is drawn with, as the window's own text is.
    if (ui->cbxFontName->currentIndex() < 0)
        ui->cbxFontName->SelectName(QFontInfo(QFont(song)).family());
    FormResize();
    // The plate starts as the fields show it, so the first picture already has their knot size.
    Run([&] { ApplyPlateSettings(); });
}

void TfrmMain::ShowAtStart()
{
    resize(747, 646);
    if (const QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
    showMaximized();
    ui->PlateGrid->setFocus();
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
    const int top = FMenu->MenuBar()->sizeHint().height();
    const int bottom = FStatusBar->sizeHint().height();
    FMenu->MenuBar()->setGeometry(0, 0, w, top);
    FStatusBar->setGeometry(0, height() - bottom, w, bottom);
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

void TfrmMain::btnCloseClick()
{
    close();
}

// ---- Plate and layer property fields ------------------------------------------------

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Checked by type first: a label that is being destroyed is no longer one.
    if (auto *link = qobject_cast<QLabel *>(watched);
        link && (link == ui->lblHomeURL || link == ui->lblBBSURL || link == ui->lblShortCut))
        return LinkLabelEvent(link, event);
    // The list's viewport, compared as a pointer only: it may be going already.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && watched->parent() == ui->lstLayer && watched->isWidgetType())
        return LayerEyeEvent(event);
    // A numeric field swallows the control keys, its own undo among them: undo and redo
    // there are the design's, so the field must not claim their keys.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit *>(watched)
        && watched != ui->edtText) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == ui->edtWidth || watched == ui->edtHeight || watched == ui->edtKnotSize)
            return LatticeDataEditKeyPress(static_cast<QLineEdit *>(watched), key);
        if (watched == ui->edtFontSize || watched == ui->edtFontAngle)
            return FontDataEditKeyPress(static_cast<QLineEdit *>(watched), key);
        if (watched == ui->edtImageAngle || watched == ui->edtRateWidth || watched == ui->edtRateHeight)
            return ImageDataEditPress(static_cast<QLineEdit *>(watched), key);
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmMain::LatticeDataEditKeyPress(QLineEdit *Sender, QKeyEvent *Key)
{
    return FilterNumberKey(Sender, Key);
}

bool TfrmMain::FontDataEditKeyPress(QLineEdit *Sender, QKeyEvent *Key)
{
    return FilterNumberKey(Sender, Key);
}

bool TfrmMain::ImageDataEditPress(QLineEdit *Sender, QKeyEvent *Key)
{
    return FilterNumberKey(Sender, Key);
}

bool TfrmMain::FilterNumberKey(QLineEdit *Edit, QKeyEvent *Key)
{
    return knot::SwallowsNumberKey(Key, PartnerOf(Edit)->Min());
}

std::optional<int> TfrmMain::TypedValue(const QLineEdit *Edit) const
{
    const TUpDown *partner = PartnerOf(Edit);
    if (Edit->text().isEmpty())
        return std::nullopt;
    const int value = knot::FieldInteger(Edit->text());
    if (value < partner->Min() || value > partner->Max())
        return std::nullopt; // the field keeps the text, the plate the last value in range
    return value;
}

void TfrmMain::SyncUpDown(QLineEdit *Edit)
{
    const std::optional<int> value = TypedValue(Edit);
    if (!value)
        return;
    PartnerOf(Edit)->setPosition(*value);
    if (ui->chkLockRate->isChecked()) {
        if (Edit == ui->edtRateWidth)
            ui->udRateHeight->setPosition(*value);
        else if (Edit == ui->edtRateHeight)
            ui->udRateWidth->setPosition(*value);
    }
}

void TfrmMain::LatticeDataEditChange(QLineEdit *Sender)
{
    SyncUpDown(Sender);
    if (ApplyPlateChanges)
        ApplyPlateSettings();
}

void TfrmMain::LatticeColorChange()
{
    if (ApplyPlateChanges)
        ApplyPlateSettings();
}

void TfrmMain::FontDataChange(QLineEdit *Sender)
{
    SyncUpDown(Sender);
    if (ApplyFontChanges)
        ApplyFontData();
}

void TfrmMain::cbxFontNameChange()
{
    if (ApplyFontChanges)
        ApplyFontData();
}

void TfrmMain::chkFontBoldClick()
{
    if (ApplyFontChanges)
        ApplyFontData();
}

void TfrmMain::ImageDataEditChange(QLineEdit *Sender)
{
    // Marked before the lock couples the other scale, whose handler sends both.
    if (ApplyImageChanges && TypedValue(Sender))
        FChangedImageFields.insert(Sender);
    SyncUpDown(Sender);
    if (ApplyImageChanges)
        ApplyImageData();
}

void TfrmMain::ApplyPlateSettings()
{
    TPlateGridData data;
    data.Width = ui->udWidth->Position();
    data.Height = ui->udHeight->Position();
    data.KnotSize = ui->udKnotSize->Position();
    data.BackColor = ui->clrbxBack->Selected();
    data.FaceColor = ui->clrbxFace->Selected();
    FDocument.SetPlateData(data);
}

void TfrmMain::ApplyFontData()
{
    if (Plate().LayerIndex() < 0)
        return;
    TKnotFontLayerData data;
    Plate().GetFontLayerData(data);
    data.FontName = ui->cbxFontName->SelectedFamily();
    data.FontSize = ui->udFontSize->Position();
    data.Bold = ui->chkFontBold->isChecked();
    data.Angle = ui->udFontAngle->Position();
    data.Vertical = ui->chkFontVertical->isChecked();
    FDocument.SetFontLayerData(data);
}

void TfrmMain::ApplyImageData()
{
    if (Plate().LayerIndex() < 0)
        return;
    TKnotImageLayerData data;
    Plate().GetImageLayerData(data);
    const auto take = [&](TUpDown *partner, int &field) {
        if (FChangedImageFields.contains(partner->Associate()))
            field = partner->Position();
    };
    take(ui->udRateWidth, data.RateWidth);
    take(ui->udRateHeight, data.RateHeight);
    take(ui->udImageAngle, data.Angle);
    knot::TBusyCursor busy;
    FDocument.SetImageLayerData(data);
}

// ---- Layer list and layer commands ---------------------------------------------------

void TfrmMain::edtTextChange()
{
    ui->btnInputText->setEnabled(HasVisibleText(ui->edtText->text()));
}

void TfrmMain::btnInputTextClick()
{
    AddTextLayer();
}

void TfrmMain::AddTextLayer()
{
    TKnotFontLayerData data;
    data.Text = ui->edtText->text();
    data.FontName = ui->cbxFontName->SelectedFamily();
    data.FontSize = ui->udFontSize->Position();
    data.Bold = ui->chkFontBold->isChecked();
    data.Angle = ui->udFontAngle->Position();
    data.Vertical = ui->chkFontVertical->isChecked();
    data.Left = 0;
    data.Top = 0;
    // The list, its selection and the pages follow the document.
    FDocument.AddFontLayer(data, TLayerMode{.CutOut = ui->chkFontCutOut->isChecked()});
    ui->edtText->clear();
    ui->PlateGrid->setFocus();
}

void TfrmMain::btnLoadImageClick()
{
    TOpenPictureDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    // The list, its selection and the image page with the new layer's fields follow the document.
    if (LoadImageLayer(fileName))
        ui->PlateGrid->setFocus();
}

void TfrmMain::btnMoreSetClick()
{
    frmImageEffect->ShowLayer(Plate());
    frmImageEffect->exec();
    if (!frmImageEffect->Accepted)
        return;
    TKnotImageLayerData data;
    Plate().GetImageLayerData(data);
    frmImageEffect->GetEffectData(data); // Left and Top stay the layer's
    {
        knot::TBusyCursor busy;
        FDocument.ApplyImageSettings(data);
    }
    // The fields show what the dialog set, as a selection shows it, so the next field
    // change keeps it.
    ShowCurrentLayerFields();
}

bool TfrmMain::LoadImageLayer(const QString &FileName)
{
    TKnotImageLayerData data; // neutral: no adjustment, 100 %, 0 degrees, at 0, 0
    if (!knot::IsLoadablePictureName(FileName)) {
        TApplication::ShowMessage(this, knot::UnsupportedPictureFormat().message());
        return false;
    }
    knot::TBusyCursor busy;
    // The file's bytes go with the layer: a design file keeps the picture as it was read.
    const knot::SourceFile file = knot::ReadPictureFile(FileName);
    const QImage picture = knot::DecodePictureFile(file, FileName);
    FDocument.AddImageLayer(data, picture, file);
    return true;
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

void TfrmMain::lstLayerDrawItem(QPainter &Canvas, int Index, const QRect &Rect, bool Selected)
{
    const QColor rowColor = Selected ? kSelectedRowColor : ui->lstLayer->palette().color(QPalette::Base);
    Canvas.fillRect(Rect, rowColor);
    if (Index < 0 || Index >= ui->lstLayer->count())
        return;
    const QFont font = ui->lstLayer->font();
    const QFontMetrics metrics(font);
    const int h = metrics.height();
    const int y = Rect.top() + static_cast<int>(knot::RoundEven((Rect.height() - h) / 2.0L));
    const int x = Rect.left() + 2;
    const QString text = ui->lstLayer->ItemText(Index);
    Canvas.setFont(font);
    Canvas.setPen(Selected ? Qt::white : Qt::black);
    Canvas.drawText(QRect(x, y, Rect.right() - x + 1, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    // The kind tag again, grey on the row colour, over the start of the text.
    const QString textTag = knot::LayerListModel::TextTag();
    const QString tag = text.startsWith(textTag) ? textTag : knot::LayerListModel::ImageTag();
    const QRect tagRect(x, y, metrics.horizontalAdvance(tag), h);
    Canvas.fillRect(tagRect, rowColor);
    Canvas.setPen(kTagColor);
    Canvas.drawText(tagRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tag);
    // The mode at the right end, over the end of a long text: 镂空 in grey, then the eye.
    const TLayerMode mode = Plate().LayerMode(Index);
    const QRect eye = EyeRect(Rect);
    int right = eye.left();
    if (mode.CutOut) {
        const QString cutOut = CutOutTag();
        const int width = metrics.horizontalAdvance(cutOut) + 4;
        const QRect cutRect(right - width, y, width, h);
        Canvas.fillRect(cutRect, rowColor);
        Canvas.drawText(cutRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cutOut);
        right = cutRect.left();
    }
    Canvas.fillRect(eye, rowColor);
    DrawEye(Canvas, eye, mode.Hidden, Selected);
}

QRect TfrmMain::EyeRect(const QRect &Row)
{
    return QRect(Row.right() + 1 - kEyeWidth, Row.top(), kEyeWidth, Row.height());
}

// An open eye for a layer that shows; a closed one, struck through, for a hidden layer.
void TfrmMain::DrawEye(QPainter &Canvas, const QRect &Box, bool Hidden, bool Selected)
{
    const QPointF c = QRectF(Box).center();
    const QColor ink = Hidden ? kTagColor : Selected ? QColor(Qt::white) : QColor(Qt::black);
    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing, true);
    Canvas.setPen(QPen(ink, 1.2));
    Canvas.setBrush(Qt::NoBrush);
    QPainterPath lids;
    lids.moveTo(c.x() - 6, c.y());
    lids.quadTo(c.x(), c.y() - 6, c.x() + 6, c.y());
    if (!Hidden) {
        lids.quadTo(c.x(), c.y() + 6, c.x() - 6, c.y());
        Canvas.drawPath(lids);
        Canvas.setBrush(ink);
        Canvas.drawEllipse(c, 1.8, 1.8);
    } else {
        Canvas.drawPath(lids);
        Canvas.drawLine(QPointF(c.x() - 6, c.y() + 5), QPointF(c.x() + 6, c.y() - 5));
    }
    Canvas.restore();
}

// A press on a row's eye hides or shows that layer, and selects nothing.
bool TfrmMain::LayerEyeEvent(QEvent *Event)
{
    if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonDblClick)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(Event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    for (int row = 0; row < ui->lstLayer->count(); ++row) {
        const QRect rect = ui->lstLayer->ItemRect(row);
        if (!rect.contains(at))
            continue;
        if (!EyeRect(rect).contains(at))
            return false;
        Run([&] { FDocument.SetLayerHidden(row, !Plate().LayerMode(row).Hidden); });
        return true;
    }
    return false;
}

void TfrmMain::lstLayerClick()
{
    const int row = ui->lstLayer->ItemIndex();
    if (row >= 0) {
        FDocument.SetLayerIndex(row);
        ShowCurrentLayerFields();
    }
    ui->PlateGrid->setFocus();
}

void TfrmMain::ShowCurrentLayerFields()
{
    if (Plate().IsImageLayer()) {
        TKnotImageLayerData data;
        Plate().GetImageLayerData(data);
        ui->tsFont->setEnabled(false);
        ui->tsImage->setEnabled(true);
        ui->pgcLayer->setCurrentWidget(ui->tsImage);
        // The lock first, or filling one scale would couple the other to it.
        ui->chkLockRate->setChecked(data.RateWidth == data.RateHeight);
        ShowImageFields(data);
        const QScopedValueRollback quiet(ApplyImageChanges, false);
        ui->chkImageCutOut->setChecked(Plate().LayerMode(Plate().LayerIndex()).CutOut);
    } else {
        TKnotFontLayerData data;
        Plate().GetFontLayerData(data);
        ui->tsImage->setEnabled(false);
        ui->tsFont->setEnabled(true);
        ui->pgcLayer->setCurrentWidget(ui->tsFont);
        const QScopedValueRollback quiet(ApplyFontChanges, false);
        ui->cbxFontName->SelectName(data.FontName);
        ShowPosition(ui->udFontSize, data.FontSize);
        ShowPosition(ui->udFontAngle, data.Angle);
        ui->chkFontBold->setChecked(data.Bold);
        ui->chkFontVertical->setChecked(data.Vertical);
        ui->chkFontCutOut->setChecked(Plate().LayerMode(Plate().LayerIndex()).CutOut);
    }
}

void TfrmMain::ShowImageFields(const TKnotImageLayerData &Data)
{
    const QScopedValueRollback quiet(ApplyImageChanges, false);
    ShowPosition(ui->udImageAngle, Data.Angle);
    ShowPosition(ui->udRateWidth, Data.RateWidth);
    ShowPosition(ui->udRateHeight, Data.RateHeight);
    FChangedImageFields.clear();
}

void TfrmMain::ShowPosition(TUpDown *Partner, int Value)
{
    Partner->setPosition(Value);
    // A text typed out of range stood beside the last position in range; the same
    // position writes nothing, so the edit is set here.
    const QString shown = QString::number(Partner->Position());
    if (Partner->Associate()->text() != shown)
        Partner->Associate()->setText(shown);
}

void TfrmMain::lstLayerDblClick()
{
    if (ui->lstLayer->ItemIndex() >= 0)
        FDocument.CenterLayer();
    ui->PlateGrid->setFocus();
}

void TfrmMain::chkCutOutClick(QCheckBox *Sender)
{
    const bool apply = Sender == ui->chkImageCutOut ? ApplyImageChanges : ApplyFontChanges;
    const int index = Plate().LayerIndex();
    if (!apply || index < 0)
        return;
    // The page shows the current layer's mode: a refused change shows it back.
    const QScopedValueRollback quiet(Sender == ui->chkImageCutOut ? ApplyImageChanges : ApplyFontChanges, false);
    try {
        FDocument.SetLayerCutOut(index, Sender->isChecked());
    } catch (...) {
        Sender->setChecked(Plate().LayerMode(index).CutOut);
        throw;
    }
}

TLayerMenu::THandlers TfrmMain::LayerMenuHandlers()
{
    TLayerMenu::THandlers handlers;
    handlers.AddText = [this] {
        Run([&] {
            if (HasVisibleText(ui->edtText->text())) {
                AddTextLayer();
                return;
            }
            ui->edtText->setFocus();
            ShowTimedMessage(tr("先在文字框里输入要添加的文字"));
        });
    };
    handlers.OpenPicture = [this] { Run([&] { btnLoadImageClick(); }); };
    handlers.AddBlank = [this] { Run([&] { AddBlankLayer(); }); };
    handlers.Hide = [this](bool hidden) {
        Run([&] {
            if (Plate().LayerIndex() >= 0)
                FDocument.SetLayerHidden(Plate().LayerIndex(), hidden);
        });
    };
    handlers.CutOut = [this](bool cutOut) {
        Run([&] {
            if (Plate().LayerIndex() >= 0)
                FDocument.SetLayerCutOut(Plate().LayerIndex(), cutOut);
        });
    };
    handlers.Delete = [this] { Run([&] { DeleteLayerClick(); }); };
    return handlers;
}

// A white picture layer as large as the plate at its top-left: knots painted on it by hand
// are the plate's, as a picture's would be.
void TfrmMain::AddBlankLayer()
{
    const TPlateGridData plate = Plate().PlateData();
    QImage blank(plate.Width, plate.Height, QImage::Format_RGB32);
    if (blank.isNull())
        throw std::bad_alloc();
    blank.fill(Qt::white);
    FDocument.AddImageLayer(TKnotImageLayerData(), blank);
    ui->PlateGrid->setFocus();
}

void TfrmMain::ShowTimedMessage(const QString &Text)
{
    FStatusBar->showMessage(Text, kSavedMessageMs);
    FTimedMessage.start();
}

// Painting changes the current layer's raster: a press outside it (or on a hidden layer)
// would do nothing without a word.
bool TfrmMain::CurrentLayerUnder(int Column, int Row) const
{
    const int index = Plate().LayerIndex();
    if (index < 0 || Plate().LayerMode(index).Hidden)
        return false;
    const QPoint at = Plate().LayerPosition(index);
    const QSize size = Plate().LayerSize(index);
    const long long x = static_cast<long long>(Column) - at.x() - 1;
    const long long y = static_cast<long long>(Row) - at.y() - 1;
    return x >= 0 && y >= 0 && x < size.width() && y < size.height();
}

void TfrmMain::DeleteLayerClick()
{
    // The plate's current layer goes, whatever the list shows; the list, its selection and
    // the pages follow the document (with no layer left, the start pages).
    FDocument.DeleteLayer();
}

void TfrmMain::PlateGridArrowKeyDown(int ArrowKey)
{
    if (ui->lstLayer->ItemIndex() < 0)
        return;
    switch (ArrowKey) {
    case TPlateGrid::vkLeft: FDocument.MoveLayer(-1, 0); break;
    case TPlateGrid::vkRight: FDocument.MoveLayer(1, 0); break;
    case TPlateGrid::vkUp: FDocument.MoveLayer(0, -1); break;
    case TPlateGrid::vkDown: FDocument.MoveLayer(0, 1); break;
    default: break;
    }
}

void TfrmMain::PlateGridMouseWhellUp()
{
    ui->udKnotSize->setPosition(ui->udKnotSize->Position() + 1);
}

void TfrmMain::PlateGridMouseWhellDn()
{
    ui->udKnotSize->setPosition(ui->udKnotSize->Position() - 1);
}

bool TfrmMain::KnotInsidePlate(int Column, int Row) const
{
    return ui->lstLayer->ItemIndex() >= 0 && Column >= 1 && Column <= ui->udWidth->Position() && Row >= 1
           && Row <= ui->udHeight->Position();
}

void TfrmMain::PlateGridMouseDown(Qt::MouseButton, TShiftState Shift, QPoint Position)
{
    ui->PlateGrid->setFocus();
    FDocument.BeginGesture(); // a drag that moves or paints is one step
    const QPoint knot = Plate().PixelToKnot(Position);
    LastColumn = knot.x();
    LastRow = knot.y();
    const Qt::KeyboardModifiers keys = ShiftKeys(Shift.Modifiers);
    const bool paints = (Shift.Buttons == Qt::LeftButton && keys != Qt::NoModifier && keys != Qt::ShiftModifier)
                        || (Shift.Buttons == Qt::RightButton && keys == Qt::NoModifier);
    const TPlateGridData plate = Plate().PlateData();
    const bool onPlate = LastColumn >= 1 && LastColumn <= plate.Width && LastRow >= 1 && LastRow <= plate.Height;
    if (paints && onPlate && !Shift.DoubleClick && !CurrentLayerUnder(LastColumn, LastRow))
        ShowTimedMessage(NoLayerToPaint());
    if (!KnotInsidePlate(LastColumn, LastRow) || Shift.DoubleClick)
        return;
    if (Shift.Buttons == Qt::LeftButton) {
        if (keys == Qt::NoModifier)
            MovingLayer = true;
        else if (keys == Qt::ControlModifier)
            FDocument.SetKnot(LastColumn, LastRow, false);
        else if (keys == Qt::AltModifier || keys == (Qt::ControlModifier | Qt::AltModifier))
            FDocument.SetKnot(LastColumn, LastRow, true);
    } else if (Shift.Buttons == Qt::RightButton && keys == Qt::NoModifier) {
        FDocument.ToggleKnot(LastColumn, LastRow);
    }
}

void TfrmMain::PlateGridMouseMove(TShiftState Shift, QPoint Position)
{
    const QPoint knot = Plate().PixelToKnot(Position);
    const TPlateGridData plate = Plate().PlateData();
    FKnotLabel->setText(knot.x() >= 1 && knot.x() <= plate.Width && knot.y() >= 1 && knot.y() <= plate.Height
                            ? tr("第 %1 行，第 %2 列").arg(knot.y()).arg(knot.x())
                            : QString());
    if (MovingLayer) {
        if (knot.x() != LastColumn || knot.y() != LastRow) // a move within one knot redraws nothing
            FDocument.MoveLayer(knot.x() - LastColumn, knot.y() - LastRow);
        LastColumn = knot.x();
        LastRow = knot.y();
        return;
    }
    if (!KnotInsidePlate(knot.x(), knot.y()) || Shift.Buttons != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers keys = ShiftKeys(Shift.Modifiers);
    if (keys == Qt::ControlModifier)
        FDocument.SetKnot(knot.x(), knot.y(), false);
    else if (keys == Qt::AltModifier || keys == (Qt::ControlModifier | Qt::AltModifier))
        FDocument.SetKnot(knot.x(), knot.y(), true);
}

void TfrmMain::PlateGridMouseUp()
{
    MovingLayer = false;
    FDocument.EndGesture();
}

// ---- Help, about box and web links ------------------------------------------------------

void TfrmMain::btnHelpClick()
{
    const QString help = FindHelpFile();
    if (help.isEmpty() || QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        return;
    // No program opens it: the text help in its language is shown here, another kind is named.
    const QFileInfo found(help);
    const QString text = found.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0
                             ? help
                             : found.dir().filePath(found.completeBaseName() + QLatin1String(".txt"));
    if (!QFileInfo::exists(text)) {
        TApplication::ShowMessage(
            this, tr("没有能打开帮助文件的程序。帮助文件在：\n%1").arg(QDir::toNativeSeparators(help)), true);
        return;
    }
    if (!frmHelp)
        frmHelp = new TfrmHelp(this);
    frmHelp->ShowFile(text);
}

void TfrmMain::OpenAddress(const QString &Address)
{
    if (!QDesktopServices::openUrl(QUrl(Address)))
        TApplication::ShowMessage(
            this, tr("没有能打开网页的浏览器。请复制下面的网址，在浏览器中打开：\n%1").arg(Address), true);
}

void TfrmMain::btnAboutClick()
{
    frmAbout->ShowModal();
}

bool TfrmMain::LinkLabelEvent(QLabel *Label, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::Enter:
        Run([&] { lblHomeBBSURLMouseEnter(Label); });
        return false;
    case QEvent::Leave:
        Run([&] { lblHomeBBSURLMouseLeave(Label); });
        return false;
    case QEvent::MouseButtonPress: // kept, so that the release comes back to the label
        if (static_cast<QMouseEvent *>(Event)->button() != Qt::LeftButton)
            return false;
        FPressedLink = Label;
        return true;
    case QEvent::MouseButtonDblClick: // the second press of a double click starts no click
        return true;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        const bool pressed = std::exchange(FPressedLink, nullptr) == Label;
        if (pressed && mouse->button() == Qt::LeftButton && Label->rect().contains(mouse->position().toPoint()))
            Run([&] { lblHomeBBSURLClick(Label); });
        return true;
    }
    default:
        return false;
    }
}

void TfrmMain::lblHomeBBSURLMouseEnter(QLabel *Sender)
{
    QPalette palette = Sender->palette();
    palette.setColor(QPalette::WindowText, kLinkHoverColor);
    Sender->setPalette(palette);
    QFont font = Sender->font();
    font.setUnderline(true);
    Sender->setFont(font);
}

void TfrmMain::lblHomeBBSURLMouseLeave(QLabel *Sender)
{
    QPalette palette = Sender->palette();
    palette.setColor(QPalette::WindowText, kLinkColor);
    Sender->setPalette(palette);
    QFont font = Sender->font();
    font.setUnderline(false);
    Sender->setFont(font);
}

void TfrmMain::lblHomeBBSURLClick(QLabel *Sender)
{
    namespace edition = knot::edition;
    switch (Sender->property("Tag").toInt()) {
    case 1:
        OpenAddress(Utf8(edition::kSiteAddress));
        break;
    case 2:
        OpenAddress(Utf8(edition::kForumAddress));
        break;
    default:
        // The first failure ends the command: no second shortcut, no message.
        knot::CreateUrlShortcut(edition::SiteName(), WithTrailingSlash(Utf8(edition::kSiteAddress)));
        knot::CreateUrlShortcut(edition::ForumName(), WithTrailingSlash(Utf8(edition::kForumAddress)));
        TApplication::ShowMessage(this, tr("已将网站的快捷方式建立在桌面上。"));
        break;
    }
}
