#include "ui/MainWindow.h"

#include "layers/PictureFile.h"
#include "platform/Error.h"
#include "plate/SettingRanges.h"
#include "platform/Rounding.h"
#include "ui/AboutBox.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/Edition.h"
#include "ui/GroupBoxStyle.h"
#include "ui/HelpWindow.h"
#include "ui/ImageEffectDialog.h"
#include "ui/Shell.h"
#include "ui/NumberField.h"
#include "ui/PictureFileDialogs.h"
#include "ui/UpDown.h"
#include "ui_MainWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

#include <optional>
#include <utility>

namespace {

const QString kTextTag = QStringLiteral("[文字]");
const QString kImageTag = QStringLiteral("[图片]");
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

// The help document next to the program, wherever the program was started from.
QString FindHelpFile()
{
    return knot::FindHelpFile(knot::AppFilePath(QString()));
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

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmMain>())
{
    ui->setupUi(this);
    frmImageEffect = new TfrmImageEffect(this);
    setWindowTitle(TApplication::ProductTitle() + QLatin1Char(' ') + Utf8(knot::edition::kEditionLabel));
    BindControls();
    FormCreate();
    frmAbout = new TfrmAbout(this);
}

TfrmMain::~TfrmMain()
{
    // The controls go while the window and its plate still exist: none of their last
    // signals may reach a half-destroyed window.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void TfrmMain::BindControls()
{
    ui->PlateGrid->SetPlate(&FPlate);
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
    const QString site = Utf8(knot::edition::kSiteName);
    ui->GroupBox1->setTitle(QStringLiteral("欢迎访问") + site);
    ui->lblHomeURL->setText(site + QLatin1Char(' ') + Utf8(knot::edition::kSiteHost));
    ui->lblBBSURL->setText(Utf8(knot::edition::kForumName) + QLatin1Char(' ') + Utf8(knot::edition::kForumHost));
    ui->lblShortCut->setText(QStringLiteral("在桌面上创建") + site + QStringLiteral("快捷方式"));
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
}

TUpDown *TfrmMain::PartnerOf(const QLineEdit *Edit) const
{
    for (const NumericField &field : FNumericFields)
        if (field.Edit == Edit)
            return field.Partner;
    throw knot::KnotError(QStringLiteral("找不到“%1”的数值按钮。").arg(Edit->objectName()));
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
    const int h = height();
    const QRect group = ui->gbLayer->geometry();
    const int shortest =
        group.y() + ui->gbLayer->minimumSizeHint().height() + kLayerGroupGap + kButtonPanelHeight;
    const int column = std::max(h, shortest);
    const bool scrolls = column > h;
    QScrollArea *left = ui->LeftColumn;
    left->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int leftWidth = kLeftColumnWidth + (scrolls ? left->verticalScrollBar()->sizeHint().width() : 0);
    left->setGeometry(0, 0, leftWidth, h);
    ui->Panel1->resize(kLeftColumnWidth, column);
    ui->ScrollBox1->setGeometry(leftWidth, 0, std::max(0, w - leftWidth), h);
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
    ApplyPlateSettings();
}

void TfrmMain::LatticeColorChange()
{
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
    FPlate.SetPlateData(data);
}

void TfrmMain::ApplyFontData()
{
    if (FPlate.LayerIndex() < 0)
        return;
    TKnotFontLayerData data;
    FPlate.GetFontLayerData(data);
    data.FontName = ui->cbxFontName->currentText();
    data.FontSize = ui->udFontSize->Position();
    data.Bold = ui->chkFontBold->isChecked();
    data.Angle = ui->udFontAngle->Position();
    FPlate.SetFontLayerData(data);
}

void TfrmMain::ApplyImageData()
{
    if (FPlate.LayerIndex() < 0)
        return;
    TKnotImageLayerData data;
    FPlate.GetImageLayerData(data);
    const auto take = [&](TUpDown *partner, int &field) {
        if (FChangedImageFields.contains(partner->Associate()))
            field = partner->Position();
    };
    take(ui->udRateWidth, data.RateWidth);
    take(ui->udRateHeight, data.RateHeight);
    take(ui->udImageAngle, data.Angle);
    knot::TBusyCursor busy;
    FPlate.SetImageLayerData(data);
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
    data.FontName = ui->cbxFontName->currentText();
    data.FontSize = ui->udFontSize->Position();
    data.Bold = ui->chkFontBold->isChecked();
    data.Angle = ui->udFontAngle->Position();
    data.Left = 0;
    data.Top = 0;
    FPlate.AddFontLayer(data);
    ui->edtText->clear();
    ui->lstLayer->addItem(kTextTag + QLatin1Char(' ') + data.Text);
    ui->lstLayer->SetItemIndex(ui->lstLayer->count() - 1);
    ui->btnDeleteLayer->setEnabled(true);
    ui->tsImage->setEnabled(false);
    ui->tsFont->setEnabled(true);
    ui->pgcLayer->setCurrentWidget(ui->tsFont);
    ui->PlateGrid->setFocus();
}

void TfrmMain::btnLoadImageClick()
{
    TOpenPictureDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().constFirst();
    if (!LoadImageLayer(fileName))
        return;
    ui->lstLayer->addItem(kImageTag + QLatin1Char(' ') + QFileInfo(fileName).fileName());
    ui->lstLayer->SetItemIndex(FPlate.LayerIndex());
    // The new layer has angle 0 and scales 100, and the fields say so; it is already
    // drawn that way, so filling them sends nothing.
    TKnotImageLayerData data;
    FPlate.GetImageLayerData(data);
    ShowImageFields(data);
    ui->tsFont->setEnabled(false);
    ui->tsImage->setEnabled(true);
    ui->pgcLayer->setCurrentWidget(ui->tsImage);
    ui->btnDeleteLayer->setEnabled(true);
    ui->PlateGrid->setFocus();
}

void TfrmMain::btnMoreSetClick()
{
    TKnotImageLayerData data;
    FPlate.GetImageLayerData(data);
    QImage source;
    FPlate.GetImageLayerSource(source);
    frmImageEffect->SetSourceBitmap(source);
    frmImageEffect->SetEffectData(data);
    frmImageEffect->RefreshPreview();
    frmImageEffect->exec();
    if (!frmImageEffect->Accepted)
        return;
    frmImageEffect->GetEffectData(data); // Left and Top stay the layer's
    {
        knot::TBusyCursor busy;
        FPlate.SetImageLayerData(data);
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
    const QImage picture = knot::LoadPictureFile(FileName);
    FPlate.AddImageLayer(data, picture);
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
        FPlate.SaveToFile(fileName);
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
    const QString text = ui->lstLayer->item(Index)->text();
    Canvas.setFont(font);
    Canvas.setPen(Selected ? Qt::white : Qt::black);
    Canvas.drawText(QRect(x, y, Rect.right() - x + 1, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    // The kind tag again, grey on the row colour, over the start of the text.
    const QString tag = text.startsWith(kTextTag) ? kTextTag : kImageTag;
    const QRect tagRect(x, y, metrics.horizontalAdvance(tag), h);
    Canvas.fillRect(tagRect, rowColor);
    Canvas.setPen(kTagColor);
    Canvas.drawText(tagRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tag);
}

void TfrmMain::lstLayerClick()
{
    const int row = ui->lstLayer->ItemIndex();
    if (row >= 0) {
        FPlate.SetLayerIndex(row);
        ShowCurrentLayerFields();
    }
    ui->PlateGrid->setFocus();
}

void TfrmMain::ShowCurrentLayerFields()
{
    if (FPlate.IsImageLayer()) {
        TKnotImageLayerData data;
        FPlate.GetImageLayerData(data);
        ui->tsFont->setEnabled(false);
        ui->tsImage->setEnabled(true);
        ui->pgcLayer->setCurrentWidget(ui->tsImage);
        // The lock first, or filling one scale would couple the other to it.
        ui->chkLockRate->setChecked(data.RateWidth == data.RateHeight);
        ShowImageFields(data);
    } else {
        TKnotFontLayerData data;
        FPlate.GetFontLayerData(data);
        ui->tsImage->setEnabled(false);
        ui->tsFont->setEnabled(true);
        ui->pgcLayer->setCurrentWidget(ui->tsFont);
        const QScopedValueRollback quiet(ApplyFontChanges, false);
        ui->cbxFontName->SelectName(data.FontName);
        ShowPosition(ui->udFontSize, data.FontSize);
        ShowPosition(ui->udFontAngle, data.Angle);
        ui->chkFontBold->setChecked(data.Bold);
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
        FPlate.CenterLayer();
    ui->PlateGrid->setFocus();
}

void TfrmMain::DeleteLayerClick()
{
    // The row of the layer the plate deletes, whatever the list shows.
    const int row = FPlate.LayerIndex();
    if (row < 0)
        return;
    FPlate.DeleteLayer();
    delete ui->lstLayer->takeItem(row);
    ui->lstLayer->SetItemIndex(FPlate.LayerIndex());
    ui->btnDeleteLayer->setEnabled(ui->lstLayer->count() > 0);
    // The pages follow the layer that is current now; with none, the start pages.
    if (FPlate.LayerIndex() >= 0) {
        ShowCurrentLayerFields();
    } else {
        ui->tsImage->setEnabled(false);
        ui->tsFont->setEnabled(true);
        ui->pgcLayer->setCurrentWidget(ui->tsFont);
    }
}

void TfrmMain::PlateGridArrowKeyDown(int ArrowKey)
{
    if (ui->lstLayer->ItemIndex() < 0)
        return;
    switch (ArrowKey) {
    case TPlateGrid::vkLeft: FPlate.MoveLayer(-1, 0); break;
    case TPlateGrid::vkRight: FPlate.MoveLayer(1, 0); break;
    case TPlateGrid::vkUp: FPlate.MoveLayer(0, -1); break;
    case TPlateGrid::vkDown: FPlate.MoveLayer(0, 1); break;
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
    const QPoint knot = FPlate.PixelToKnot(Position);
    LastColumn = knot.x();
    LastRow = knot.y();
    if (!KnotInsidePlate(LastColumn, LastRow) || Shift.DoubleClick)
        return;
    const Qt::KeyboardModifiers keys = ShiftKeys(Shift.Modifiers);
    if (Shift.Buttons == Qt::LeftButton) {
        if (keys == Qt::NoModifier)
            MovingLayer = true;
        else if (keys == Qt::ControlModifier)
            FPlate.SetKnot(LastColumn, LastRow, false);
        else if (keys == Qt::AltModifier || keys == (Qt::ControlModifier | Qt::AltModifier))
            FPlate.SetKnot(LastColumn, LastRow, true);
    } else if (Shift.Buttons == Qt::RightButton && keys == Qt::NoModifier) {
        FPlate.ToggleKnot(LastColumn, LastRow);
    }
}

void TfrmMain::PlateGridMouseMove(TShiftState Shift, QPoint Position)
{
    const QPoint knot = FPlate.PixelToKnot(Position);
    if (MovingLayer) {
        if (knot.x() != LastColumn || knot.y() != LastRow) // a move within one knot redraws nothing
            FPlate.MoveLayer(knot.x() - LastColumn, knot.y() - LastRow);
        LastColumn = knot.x();
        LastRow = knot.y();
        return;
    }
    if (!KnotInsidePlate(knot.x(), knot.y()) || Shift.Buttons != Qt::LeftButton)
        return;
    const Qt::KeyboardModifiers keys = ShiftKeys(Shift.Modifiers);
    if (keys == Qt::ControlModifier)
        FPlate.SetKnot(knot.x(), knot.y(), false);
    else if (keys == Qt::AltModifier || keys == (Qt::ControlModifier | Qt::AltModifier))
        FPlate.SetKnot(knot.x(), knot.y(), true);
}

void TfrmMain::PlateGridMouseUp()
{
    MovingLayer = false;
}

// ---- Help, about box and web links ------------------------------------------------------

void TfrmMain::btnHelpClick()
{
    const QString help = FindHelpFile();
    if (help.isEmpty() || QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        return;
    // No program opens it: the text help is shown here, another kind is named.
    const QString text = help.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)
                             ? help
                             : knot::AppFilePath(QStringLiteral("Help.txt"));
    if (!QFileInfo::exists(text)) {
        TApplication::ShowMessage(
            this, QStringLiteral("没有能打开帮助文件的程序。帮助文件在：\n%1").arg(QDir::toNativeSeparators(help)), true);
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
            this, QStringLiteral("没有能打开网页的浏览器。请复制下面的网址，在浏览器中打开：\n%1").arg(Address), true);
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
        knot::CreateUrlShortcut(Utf8(edition::kSiteName), WithTrailingSlash(Utf8(edition::kSiteAddress)));
        knot::CreateUrlShortcut(Utf8(edition::kForumName), WithTrailingSlash(Utf8(edition::kForumAddress)));
        TApplication::ShowMessage(this, QStringLiteral("已将网站的快捷方式建立在桌面上。"));
        break;
    }
}
