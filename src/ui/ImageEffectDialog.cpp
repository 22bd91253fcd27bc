#include "ui/ImageEffectDialog.h"

#include "language/InterfaceLanguage.h"
#include "layers/AutoThreshold.h"
#include "layers/ImageEffect.h"
#include "layers/PictureFit.h"
#include "plate/KnotDrawing.h"
#include "plate/PlateModel.h"
#include "platform/Error.h"
#include "platform/Raster.h"
#include "plate/SettingRanges.h"
#include "ui/Application.h"
#include "ui/CaptionFit.h"
#include "ui/GroupBoxStyle.h"
#include "ui/PictureView.h"
#include "ui/NumberField.h"
#include "ui_ImageEffectDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

namespace {

constexpr int kPreviewOffset = 4; // the preview's left and top in the scroll box
constexpr int kStatusBarHeight = 19;
constexpr int kPageKeyStep = 5; // Page Up and Page Down in a text box
constexpr int kLargestKnot = 64;  // the knot preview's largest magnification
const QString kShowKnotsKey = QStringLiteral("ImageEffect/ShowKnots");

// A side of the pipeline's result as the widgets take it.
int WidgetSide(std::int64_t side)
{
    return static_cast<int>(std::clamp<std::int64_t>(side, 0, INT_MAX));
}

} // namespace

TfrmImageEffect::TfrmImageEffect(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmImageEffect>())
{
    ui->setupUi(this);
    FormCreate();
}

TfrmImageEffect::~TfrmImageEffect()
{
    // The controls go while the dialog is whole: none of their last signals or events may
    // reach a half-destroyed dialog.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void TfrmImageEffect::FormCreate()
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFont(TApplication::UiFont(QStringLiteral("新宋体")));
    for (QGroupBox *group : {ui->GroupBox1, ui->GroupBox2, ui->GroupBox3})
        group->setStyle(knot::GroupBoxStyle());
    if (knot::InterfaceLanguage::Current() == knot::UiLanguage::English)
        knot::WidenToCaption({ui->cbInvert, ui->cbDither, ui->chkLockRate, ui->cbFlip, ui->cbFlop, ui->chkShowKnots});

    // The rows in the order their text boxes are written, each text box with its scroll bar;
    // range and start value come from the one table of settings.
    namespace setting = knot::setting;
    const std::tuple<QLineEdit *, QScrollBar *, knot::SettingRange> rows[] = {
        {ui->edtRed, ui->sbRed, setting::ColorAdjustment},
        {ui->edtGreen, ui->sbGreen, setting::ColorAdjustment},
        {ui->edtBlue, ui->sbBlue, setting::ColorAdjustment},
        {ui->edtBrightness, ui->sbBrightness, setting::ColorAdjustment},
        {ui->edtContrast, ui->sbContrast, setting::ColorAdjustment},
        {ui->edtSaturation, ui->sbSaturation, setting::ColorAdjustment},
        {ui->edtColorSplit, ui->sbColorSplit, setting::Threshold},
        {ui->edtDstX, ui->sbDstX, setting::EffectScale},
        {ui->edtDstY, ui->sbDstY, setting::EffectScale},
        {ui->edtRotateAngle, ui->sbRotateAngle, setting::ImageAngle}};
    static_assert(std::size(rows) == std::tuple_size_v<decltype(FRows)>);
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        const auto &[edit, bar, range] = rows[i];
        bar->setRange(range.minimum, range.maximum);
        bar->setValue(range.initial);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        FRows[i] = {bar, edit};
        edit->installEventFilter(this);
        // Characters come from the keys only: an input method or a drop would bypass the filter.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setAcceptDrops(false);
        connect(bar, &QScrollBar::valueChanged, this, [this] { Run([&] { UpdateImage(); }); });
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { Run([&] { EditChange(edit); }); });
    }
    for (QCheckBox *box : {ui->cbInvert, ui->cbDither, ui->cbFlip, ui->cbFlop})
        connect(box, &QCheckBox::toggled, this, [this] { Run([&] { UpdateImage(); }); });
    connect(ui->btnFit, &QPushButton::clicked, this, [this] { Run([&] { btnFitClick(); }); });
    connect(ui->btnAutoSplit, &QPushButton::clicked, this, [this] { Run([&] { btnAutoSplitClick(); }); });
    ui->chkShowKnots->setChecked(QSettings().value(kShowKnotsKey, false).toBool());
    connect(ui->chkShowKnots, &QCheckBox::toggled, this, [this] { Run([&] { chkShowKnotsClick(); }); });
    connect(ui->btnReset, &QPushButton::clicked, this, [this] { Run([&] { btnResetClick(); }); });
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { Run([&] { btnOKClick(); }); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { Run([&] { btnCancelClick(); }); });

    // The preview scrolls; the status bar stays along the bottom of the scroll box, above
    // its horizontal scroll bar.
    FPreview = new TPictureView(ui->ScrollBox1Contents);
    FPreview->setObjectName(QStringLiteral("FPreview"));
    FPreview->setGeometry(kPreviewOffset, kPreviewOffset, 0, 0);
    FPreview->SetBeforePaint([this](const QRect &exposed) { MakeResultPart(exposed); });
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    FStatusPanel = new QLabel(StatusBar1);
    FStatusPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(FStatusPanel, 1);
    ui->ScrollBox1->SetFooter(StatusBar1, kStatusBarHeight);

    FRunner.SetChainEnd([this] {
        if (std::exchange(FPreviewWanted, false))
            RenderPreview();
    });
    Accepted = false;
    FPreviewEnabled = true;
    // Opens centred on the desktop; later showings keep the place the user left it at.
    resize(692, 418);
    if (const QScreen *display = QGuiApplication::primaryScreen())
        move(display->availableGeometry().center() - rect().center());
}

QScrollBar *TfrmImageEffect::ScrollBarOf(const QLineEdit *Edit) const
{
    for (const ValueRow &row : FRows)
        if (row.Edit == Edit)
            return row.Bar;
    throw knot::KnotError(tr("找不到“%1”的滚动条。").arg(Edit->objectName()));
}

QLineEdit *TfrmImageEffect::ValueEdit(const QObject *Object) const
{
    for (const ValueRow &row : FRows)
        if (row.Edit == Object)
            return row.Edit;
    return nullptr;
}

// ---- What the owner calls -----------------------------------------------------------------

void TfrmImageEffect::SetSourceBitmap(const QImage &Bitmap)
{
    FSourceBitmap = knot::AsRaster(Bitmap);
}

void TfrmImageEffect::SetPlate(const TPlateGridData &Plate)
{
    FPlate = Plate;
}

void TfrmImageEffect::SetEffectData(const TImageEffectData &Data)
{
    const QScopedValueRollback quiet(FPreviewEnabled, false);
    ui->sbRed->setValue(Data.Red);
    ui->sbGreen->setValue(Data.Green);
    ui->sbBlue->setValue(Data.Blue);
    ui->sbBrightness->setValue(Data.Brightness);
    ui->sbContrast->setValue(Data.Contrast);
    ui->sbSaturation->setValue(Data.Saturation);
    ui->sbColorSplit->setValue(Data.ColorSplit);
    ui->cbInvert->setChecked(Data.Invert);
    ui->cbDither->setChecked(Data.Dither);
    ui->sbDstX->setValue(Data.RateWidth);
    ui->sbDstY->setValue(Data.RateHeight);
    ui->sbRotateAngle->setValue(Data.Angle);
    ui->cbFlip->setChecked(Data.Flip);
    ui->cbFlop->setChecked(Data.Flop);
    Run([&] { UpdateImage(); }); // every text box shows its scroll bar, even where nothing moved
}

void TfrmImageEffect::GetEffectData(TImageEffectData &Data) const
{
    Data.Red = ui->sbRed->value();
    Data.Green = ui->sbGreen->value();
    Data.Blue = ui->sbBlue->value();
    Data.Brightness = ui->sbBrightness->value();
    Data.Contrast = ui->sbContrast->value();
    Data.Saturation = ui->sbSaturation->value();
    Data.ColorSplit = ui->sbColorSplit->value();
    Data.Invert = ui->cbInvert->isChecked();
    Data.Dither = ui->cbDither->isChecked();
    Data.RateWidth = ui->sbDstX->value();
    Data.RateHeight = ui->sbDstY->value();
    Data.Angle = ui->sbRotateAngle->value();
    Data.Flip = ui->cbFlip->isChecked();
    Data.Flop = ui->cbFlop->isChecked();
}

void TfrmImageEffect::RefreshPreview()
{
    if (FRunner.Running())
        FPreviewWanted = true;
    else
        RenderPreview();
}

void TfrmImageEffect::ShowLayer(const TPlateModel &Plate)
{
    TKnotImageLayerData data;
    Plate.GetImageLayerData(data);
    QImage source;
    Plate.GetImageLayerSource(source);
    SetSourceBitmap(source);
    SetPlate(Plate.PlateData());
    SetEffectData(data);
    RefreshPreview();
}

void TfrmImageEffect::ShowSizeLine(const QSize &size)
{
    FStatusPanel->setText(tr("图片大小：%1x%2 (原始大小：%3x%4)")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(FSourceBitmap.width())
                              .arg(FSourceBitmap.height()));
}

void TfrmImageEffect::RenderPreview()
{
    TImageEffectData data;
    GetEffectData(data);
    // Only what the scroll box shows is made now, the rest as it is scrolled into view: a
    // photo at 100 % is twelve million pixels, the box a few hundred thousand. The knots fill
    // the box from the whole result. A refusal leaves the last result as it was.
    const QSize size = ResultSize(data);
    const QRect window =
        ui->chkShowKnots->isChecked() ? QRect(0, 0, INT_MAX, INT_MAX) : VisiblePart(PreviewScale(size));
    const QRect made = knot::ApplyImageEffect(data, FSourceBitmap, FResult, window);
    FResultData = data;
    FResultSource = FSourceBitmap;
    FUnmade = QRegion(FResult.rect()).subtracted(made);
    FResultSize = FResult.isNull() ? size : FResult.size();
    ShowResult();
    ShowSizeLine(FResultSize);
}

// The size of the result of these settings, made or not. An empty result may still have one
// side: 10 pixels at 5 % are 0 wide but not 0 high.
QSize TfrmImageEffect::ResultSize(const TImageEffectData &Data) const
{
    const QSize turned = knot::GetRotatedSize(FSourceBitmap.width(), FSourceBitmap.height(), Data.Angle);
    return {WidgetSide(knot::ScaledSide(turned.width(), Data.RateWidth)),
            WidgetSide(knot::ScaledSide(turned.height(), Data.RateHeight))};
}

// The whole number of screen pixels a result pixel (a knot) takes so that the result fills
// the preview's room, as the room is without scroll bars: both ways of showing it use it.
int TfrmImageEffect::PreviewScale(QSize Result) const
{
    if (Result.isEmpty())
        return 1;
    const QSize room = ui->ScrollBox1->maximumViewportSize() - QSize(2 * kPreviewOffset, 2 * kPreviewOffset);
    return std::clamp(std::min(room.width() / Result.width(), room.height() / Result.height()), 1, kLargestKnot);
}

void TfrmImageEffect::ShowResult()
{
    const int scale = PreviewScale(FResultSize);
    if (!ui->chkShowKnots->isChecked() || FResult.isNull()) {
        FKnotResult = QImage();
        FPreview->SetPicture(&FResult, FResultSize, scale);
    } else {
        MakeResultPart(FResult.rect());
        FPreview->SetPicture(nullptr, FPreview->size()); // so that the last knots can be drawn over
        const QSize size = FResult.size() * scale;
        if (FKnotResult.size() != size || !FKnotResult.isDetached())
            FKnotResult = knot::NewRaster(size.width(), size.height());
        knot::KnotCounts counts;
        knot::KnotPainter().Draw(FKnotResult, FResult, scale, 0, FPlate.BackColor, FPlate.FaceColor, counts);
        FPreview->SetPicture(&FKnotResult, FKnotResult.size());
    }
    ui->ScrollBox1Contents->resize(kPreviewOffset + FPreview->width(), kPreviewOffset + FPreview->height());
}

const QImage &TfrmImageEffect::Preview() const
{
    MakeResultPart(FResult.rect());
    return FResult;
}

// The part of the result the scroll box shows at its size and scroll position now, with the
// result magnified Scale times.
QRect TfrmImageEffect::VisiblePart(int Scale) const
{
    const QPoint scrolled(ui->ScrollBox1->horizontalScrollBar()->value(), ui->ScrollBox1->verticalScrollBar()->value());
    const QRect shown(scrolled - QPoint(kPreviewOffset, kPreviewOffset), ui->ScrollBox1->viewport()->size());
    return {QPoint(shown.left() / Scale, shown.top() / Scale), QPoint(shown.right() / Scale, shown.bottom() / Scale)};
}

// The pixels of Part of the result not made yet, made from what the result was made from.
void TfrmImageEffect::MakeResultPart(const QRect &Part) const
{
    const QRegion wanted = FUnmade.intersected(Part);
    if (wanted.isEmpty())
        return;
    for (const QRect &rect : wanted)
        knot::RenderImageEffectPart(FResultData, FResultSource, FResult, rect);
    FUnmade -= wanted;
}

const QImage &TfrmImageEffect::ShownPreview() const
{
    return FPreview->Picture();
}

QString TfrmImageEffect::SizeLine() const
{
    return FStatusPanel->text();
}

// ---- Handlers --------------------------------------------------------------------------------

void TfrmImageEffect::UpdateImage()
{
    for (const ValueRow &row : FRows) {
        const QString text = QString::number(row.Bar->value());
        if (row.Edit->text() != text)
            row.Edit->setText(text);
    }
    if (FPreviewEnabled)
        RefreshPreview();
}

void TfrmImageEffect::EditChange(QLineEdit *Sender)
{
    QScrollBar *bar = ScrollBarOf(Sender);
    const QString text = Sender->text();
    if (text.isEmpty() || text == QLatin1String("-"))
        return; // the user is still typing
    const int value = knot::FieldInteger(text);
    if (value < bar->minimum() || value > bar->maximum())
        return; // the text stays as typed, the setting as it was
    bar->setValue(value);
    // The lock couples what the user changes; loading a record keeps both of its scales.
    if (ui->chkLockRate->isChecked() && FPreviewEnabled) {
        if (Sender == ui->edtDstX)
            ui->sbDstY->setValue(value);
        else if (Sender == ui->edtDstY)
            ui->sbDstX->setValue(value);
    }
    if (FPreviewEnabled)
        RefreshPreview();
}

void TfrmImageEffect::EditKeyDown(QLineEdit *Sender, int Key)
{
    QScrollBar *bar = ScrollBarOf(Sender);
    switch (Key) { // setValue keeps the position within the range
    case Qt::Key_Up: bar->setValue(bar->value() - 1); break;
    case Qt::Key_Down: bar->setValue(bar->value() + 1); break;
    case Qt::Key_PageUp: bar->setValue(bar->value() - kPageKeyStep); break;
    case Qt::Key_PageDown: bar->setValue(bar->value() + kPageKeyStep); break;
    case Qt::Key_Home: bar->setValue(bar->minimum()); break;
    case Qt::Key_End: bar->setValue(bar->maximum()); break;
    default: break;
    }
}

// True when the character is discarded.
bool TfrmImageEffect::EditKeyPress(QLineEdit *Sender, const QKeyEvent *Key)
{
    return knot::SwallowsNumberKey(Key, ScrollBarOf(Sender)->minimum());
}

void TfrmImageEffect::btnResetClick()
{
    {
        const QScopedValueRollback quiet(FPreviewEnabled, false);
        namespace setting = knot::setting;
        for (QScrollBar *bar :
             {ui->sbRed, ui->sbGreen, ui->sbBlue, ui->sbBrightness, ui->sbContrast, ui->sbSaturation})
            bar->setValue(setting::ColorAdjustment.initial);
        ui->sbColorSplit->setValue(setting::Threshold.initial);
        ui->sbDstX->setValue(setting::EffectScale.initial);
        ui->sbDstY->setValue(setting::EffectScale.initial);
        ui->sbRotateAngle->setValue(setting::ImageAngle.initial);
        for (QCheckBox *box : {ui->cbInvert, ui->cbDither, ui->cbFlip, ui->cbFlop})
            box->setChecked(false);
    }
    RefreshPreview();
}

void TfrmImageEffect::btnFitClick()
{
    const knot::PictureFit fit = knot::FitPictureToPlate(FSourceBitmap.size(), ui->sbRotateAngle->value(),
                                                         FPlate.Width, FPlate.Height, ui->chkLockRate->isChecked());
    {
        // Both scales as fitted: the lock must not copy the first onto the second.
        const QScopedValueRollback quiet(FPreviewEnabled, false);
        ui->sbDstX->setValue(fit.RateWidth);
        ui->sbDstY->setValue(fit.RateHeight);
        UpdateImage();
    }
    RefreshPreview();
    if (!fit.Fits)
        TApplication::ShowMessage(this, tr("图片太大：缩小到最小比例 %1% 也超出字版（%2x%3 个结点）。")
                                            .arg(fit.RateWidth < fit.RateHeight ? fit.RateWidth : fit.RateHeight)
                                            .arg(FPlate.Width)
                                            .arg(FPlate.Height));
}

void TfrmImageEffect::btnAutoSplitClick()
{
    TImageEffectData data;
    GetEffectData(data);
    ui->sbColorSplit->setValue(knot::AutoThreshold(FSourceBitmap, data));
}

void TfrmImageEffect::chkShowKnotsClick()
{
    QSettings().setValue(kShowKnotsKey, ui->chkShowKnots->isChecked());
    ShowResult();
}

void TfrmImageEffect::btnOKClick()
{
    Accepted = true;
    accept();
}

void TfrmImageEffect::btnCancelClick()
{
    reject();
}

// ---- Window --------------------------------------------------------------------------------

bool TfrmImageEffect::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the text boxes also pass events through here while they are destroyed.
    if (event->type() == QEvent::KeyPress) {
        if (QLineEdit *edit = ValueEdit(watched)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            bool discarded = false;
            Run([&] {
                EditKeyDown(edit, key->key());
                discarded = EditKeyPress(edit, key);
            });
            return discarded;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmImageEffect::keyPressEvent(QKeyEvent *event)
{
    // No default and no cancel button: Enter and Escape mean nothing to the dialog as a whole.
    // Enter still presses the button that has the focus, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TfrmImageEffect::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        Accepted = false;
    QDialog::showEvent(event);
}

void TfrmImageEffect::hideEvent(QHideEvent *event)
{
    // The source and the results are let go: the owner hands them in again at the next showing.
    if (!event->spontaneous()) {
        FPreview->SetPicture(nullptr, QSize());
        FSourceBitmap = QImage();
        FResultSource = QImage();
        FResult = QImage();
        FUnmade = QRegion();
        FKnotResult = QImage();
        FResultSize = QSize();
    }
    QDialog::hideEvent(event);
}

void TfrmImageEffect::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The result fills the preview at its new size.
    if (!FResultSize.isEmpty())
        ShowResult();
}
