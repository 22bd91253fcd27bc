#include "ui/PictureFileDialogs.h"

#include "layers/PictureFile.h"
#include "layers/PictureFormats.h"
#include "ui/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>
#include <QMimeDatabase>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace knot {

QIcon FileNameIconProvider::icon(const QFileInfo &info) const
{
    if (info.isDir())
        return icon(info.isRoot() ? Drive : Folder);
    const QMimeType kind = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(kind.iconName(), icon(File));
}

QString FileNameIconProvider::type(const QFileInfo &info) const
{
    if (!info.isFile())
        return QFileIconProvider::type(info); // folders and links: the base reads nothing
    const QMimeType kind = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return kind.comment().isEmpty() ? kind.name() : kind.comment();
}

FileNameIconProvider *FileNameIconProvider::Shared()
{
    // Never freed: a dialog's file model may ask it while the dialog is destroyed.
    static auto *provider = new FileNameIconProvider;
    return provider;
}

} // namespace knot

namespace {

constexpr int kPreviewSide = 160;

// The save dialog's filters and the extension each gives a name that has none.
struct SaveFilter {
    const char *Text; // translated when shown: the table is built before any translator
    QString Extension;
};
const SaveFilter kSaveFilters[] = {
    {QT_TRANSLATE_NOOP("PictureFileDialogs", "JPEG 图片文件 (*.jpg)"), QStringLiteral(".jpg")},
    {QT_TRANSLATE_NOOP("PictureFileDialogs", "位图文件 (*.bmp)"), QStringLiteral(".bmp")},
    {QT_TRANSLATE_NOOP("PictureFileDialogs", "PNG 图片文件 (*.png)"), QStringLiteral(".png")}};

QString FilterText(const SaveFilter &filter)
{
    return QCoreApplication::translate("PictureFileDialogs", filter.Text);
}

// The kind of plate picture last saved, as its extension: the save dialog offers it first.
const QString kSaveKindKey = QStringLiteral("dlgSave/kind");

// The filter of a name's extension (any letter case); the first for any other.
const SaveFilter &SaveFilterOf(const QString &extension)
{
    const auto *filter = std::find_if(std::begin(kSaveFilters), std::end(kSaveFilters), [&](const SaveFilter &f) {
        return f.Extension.compare(extension, Qt::CaseInsensitive) == 0;
    });
    return filter == std::end(kSaveFilters) ? kSaveFilters[0] : *filter;
}

// Every kind an image layer loads, first all together, then each on its own, from the one
// table of file kinds. The dialog's filters only narrow the list: the name still picks the
// decoder.
QStringList OpenFilters()
{
    QStringList all;
    QStringList filters;
    for (const knot::PictureFormat &format : knot::PictureFormats()) {
        if (!format.decode)
            continue;
        QStringList patterns;
        for (const QString &extension : format.extensions)
            patterns << u'*' + extension;
        all << patterns;
        filters << QStringLiteral("%1 (%2)").arg(format.FileKind(), patterns.join(u' '));
    }
    filters.prepend(QCoreApplication::translate("PictureFileDialogs", "全部图片 (%1)").arg(all.join(u' ')));
    return filters;
}

} // namespace

// Widget dialogs, so that the icon provider and the preview apply and tests can drive them.
void knot::MakeWidgetDialog(QFileDialog &dialog, const QString &objectName)
{
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(knot::FileNameIconProvider::Shared());
    dialog.setSizeGripEnabled(true);
    const QString key = QStringLiteral("folders/") + objectName;
    const QString folder = QSettings().value(key).toString();
    if (!folder.isEmpty() && QDir(folder).exists())
        dialog.setDirectory(folder);
    QObject::connect(&dialog, &QFileDialog::accepted, &dialog, [&dialog, key] {
        const QStringList files = dialog.selectedFiles();
        if (!files.isEmpty())
            QSettings().setValue(key, QFileInfo(files.constFirst()).absolutePath());
    });
}

TOpenPictureDialog::TOpenPictureDialog(QWidget *parent)
    : QFileDialog(parent, tr("打开图片")), FPreview(new QLabel), FPreviewSize(new QLabel)
{
    knot::MakeWidgetDialog(*this, QStringLiteral("dlgOpenPicture"));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setOption(QFileDialog::ReadOnly, false);
    setNameFilters(OpenFilters());

    FPreview->setObjectName(QStringLiteral("PicturePreview"));
    FPreview->setFixedSize(kPreviewSide, kPreviewSide);
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setFrameShape(QFrame::StyledPanel);
    FPreviewSize->setObjectName(QStringLiteral("PicturePreviewSize"));
    FPreviewSize->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->addWidget(FPreview);
    column->addWidget(FPreviewSize);
    column->addStretch();
    // Beside the file list: the widget dialog's grid has the list in its second row.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addLayout(column, 1, grid->columnCount());
    resize(780, 440); // the file list as wide as without the preview
    connect(this, &QFileDialog::currentChanged, this, &TOpenPictureDialog::ShowPreview);
}

void TOpenPictureDialog::ShowPreview(const QString &Path)
{
    FPreview->clear();
    FPreviewSize->clear();
    // Only regular files: opening a pipe or a device named *.jpg could block.
    const QFileInfo file(Path);
    if (!file.isFile() || !knot::IsLoadablePictureName(Path))
        return;
    QImage picture;
    try {
        picture = knot::LoadPictureFile(Path);
    } catch (...) {
        FPreviewSize->setText(tr("无法预览"));
        return;
    }
    const QSize side(kPreviewSide - 4, kPreviewSide - 4); // inside the frame
    const QImage shown = picture.width() > side.width() || picture.height() > side.height()
                             ? picture.scaled(side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : picture;
    FPreview->setPixmap(QPixmap::fromImage(shown));
    FPreviewSize->setText(QStringLiteral("%1 × %2").arg(picture.width()).arg(picture.height()));
}

TSavePlateDialog::TSavePlateDialog(QWidget *parent) : QFileDialog(parent, tr("保存字版图片"))
{
    knot::MakeWidgetDialog(*this, QStringLiteral("dlgSave"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const SaveFilter &filter : kSaveFilters)
        filters << FilterText(filter);
    setNameFilters(filters);
    selectNameFilter(FilterText(SaveFilterOf(QSettings().value(kSaveKindKey).toString())));
    // Asked in accept(), about the name the plate is really saved under.
    setOption(QFileDialog::DontConfirmOverwrite, true);
}

void TSavePlateDialog::accept()
{
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty() || QFileInfo(chosen.constFirst()).isDir()) {
        QFileDialog::accept(); // opens the folder
        return;
    }
    QString name = chosen.constFirst();
    if (knot::UpperExtension(name).isEmpty()) {
        const SaveFilter *filter =
            std::find_if(std::begin(kSaveFilters), std::end(kSaveFilters),
                         [&](const SaveFilter &f) { return FilterText(f) == selectedNameFilter(); });
        name += (filter == std::end(kSaveFilters) ? kSaveFilters[0] : *filter).Extension;
    } else {
        name = knot::PlateSaveFileName(name);
    }

    const QFileInfo target(name);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) {
        TApplication::ShowMessage(this, tr("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder.filePath())));
        return;
    }
    if ((target.exists() || target.isSymLink())
        && !TApplication::Ask(this, tr("“%1”已经存在。\n要替换它吗？").arg(target.fileName())))
        return;
    FFileName = name;
    QSettings().setValue(kSaveKindKey, SaveFilterOf(knot::UpperExtension(name)).Extension);
    QFileDialog::accept();
}
