#pragma once

#include <QFileDialog>
#include <QFileIconProvider>
#include <QString>

class QLabel;

namespace knot {

// Icons and kinds of files by their names alone. Qt's own provider reads a file whose
// name says nothing to find its kind, and a file can block a reader for good (as root,
// /proc/kmsg), which on the GUI thread hangs the program.
class FileNameIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

    // The one instance the program's file dialogs use; it lives as long as the program.
    static FileNameIconProvider *Shared();
};

// A widget file dialog of the program: named, listing files by name only. It opens in the
// folder where the dialog of that name was last answered, and remembers the folder then.
void MakeWidgetDialog(QFileDialog &dialog, const QString &objectName);

} // namespace knot

// The open dialog of 打开图片: the picture files an image layer can load, with a preview
// of the file under the cursor beside the list.
class TOpenPictureDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit TOpenPictureDialog(QWidget *parent = nullptr);

private:
    // Decoded as a layer would decode it, scaled down to the preview; a file that cannot be
    // decoded shows no picture and no error.
    void ShowPreview(const QString &Path);

    QLabel *FPreview;
    QLabel *FPreviewSize;
};

// The save dialog of 保存字版. A name without an extension takes the chosen filter's, a
// name with one is saved as knot::PlateSaveFileName says; the dialog stays open on a
// folder that does not exist and asks before an existing file is replaced.
class TSavePlateDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit TSavePlateDialog(QWidget *parent = nullptr);

    // The name the plate is saved under, once the dialog was accepted.
    QString FileName() const { return FFileName; }

    void accept() override;

private:
    QString FFileName;
};
