#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>

namespace knot::test {

// Answers the modal dialogs that a command opens, as a user would: message boxes are
// read and closed with their button, file dialogs are handed to the test (or cancelled).
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<void(QFileDialog &)> onFileDialog = {})
        : FOnFileDialog(std::move(onFileDialog))
    {
        FTimer.setInterval(5);
        connect(&FTimer, &QTimer::timeout, this, &ModalAnswerer::Poll);
        FTimer.start();
    }

    QStringList messages;     // texts of the message boxes, in order
    QStringList dialogTitles; // titles of the file dialogs, in order

    // How the next file dialogs are answered; none cancels them.
    void SetFileAnswer(std::function<void(QFileDialog &)> onFileDialog) { FOnFileDialog = std::move(onFileDialog); }
    QStringList TakeMessages() { return std::exchange(messages, {}); }

private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            messages << box->text();
            box->buttons().constFirst()->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            dialogTitles << dialog->windowTitle();
            if (FOnFileDialog)
                FOnFileDialog(*dialog);
            else
                dialog->reject();
        }
    }

    std::function<void(QFileDialog &)> FOnFileDialog;
    QTimer FTimer;
};

// A file dialog answer: types the name into the dialog and confirms.
inline std::function<void(QFileDialog &)> ChooseFile(const QString &path)
{
    return [path](QFileDialog &dialog) {
        dialog.selectFile(path);
        static_cast<QDialog &>(dialog).accept(); // the dialog's own checks run, as for its button
    };
}

} // namespace knot::test
