#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>

namespace knot::test {

// A control of a form by its object name; a missing one ends the test program.
template <typename T>
T *Control(const QObject *form, const char *name)
{
    T *child = form->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// A message box as the user saw it.
struct SeenMessage {
    QString title;
    QString text;
    Qt::TextInteractionFlags textFlags;
    QMessageBox::StandardButton defaultButton;
    QString over; // the title of the window it was shown over
};

// Answers the modal dialogs that a command opens, as a user would: message boxes are
// read and closed with their default button (else their first), file dialogs are handed
// to the test once (or cancelled).
class ModalAnswerer : public QObject {
public:
    explicit ModalAnswerer(std::function<void(QFileDialog &)> onFileDialog = {})
        : FOnFileDialog(std::move(onFileDialog))
    {
        FTimer.setInterval(5);
        connect(&FTimer, &QTimer::timeout, this, &ModalAnswerer::Poll);
        FTimer.start();
    }

    QStringList messages;       // texts of the message boxes, in order
    QList<SeenMessage> seen;    // the same boxes in full
    QStringList dialogTitles;   // titles of the file dialogs, in order, each time one was answered

    // How the next file dialog is answered, once; a dialog that comes back (it refused the
    // answer and stayed open) or any later one is cancelled.
    void SetFileAnswer(std::function<void(QFileDialog &)> onFileDialog) { FOnFileDialog = std::move(onFileDialog); }
    // The button the next message box that has it is closed with.
    void SetMessageAnswer(QMessageBox::StandardButton button) { FMessageAnswer = button; }
    // The buttons the next message boxes are closed with, one box each, in order.
    void QueueMessageAnswers(const QList<QMessageBox::StandardButton> &buttons) { FQueuedAnswers = buttons; }
    QStringList TakeMessages()
    {
        seen.clear();
        return std::exchange(messages, {});
    }

private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            messages << box->text();
            const auto defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                            : QMessageBox::NoButton;
            seen << SeenMessage{box->windowTitle(), box->text(), box->textInteractionFlags(), defaultButton,
                                box->parentWidget() ? box->parentWidget()->window()->windowTitle() : QString()};
            QAbstractButton *answer = nullptr;
            if (!FQueuedAnswers.isEmpty()) {
                answer = box->button(FQueuedAnswers.takeFirst());
                if (!answer)
                    qFatal("a message box lacks the queued answer");
            } else if ((answer = box->button(FMessageAnswer))) {
                FMessageAnswer = QMessageBox::NoButton;
            } else {
                answer = box->defaultButton() ? static_cast<QAbstractButton *>(box->defaultButton())
                                              : box->buttons().constFirst();
            }
            answer->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && dialog != FAnswering) {
            dialogTitles << dialog->windowTitle();
            auto answer = std::exchange(FOnFileDialog, {});
            if (!answer) {
                dialog->reject();
                return;
            }
            // Answered outside this timer's slot: Qt fires no timer again while its slot runs,
            // and the answer may raise a message box that this timer must close.
            FAnswering = dialog;
            QTimer::singleShot(0, this, [this, answer = std::move(answer), dialog = QPointer(dialog)] {
                if (dialog)
                    answer(*dialog);
                FAnswering = nullptr;
            });
        }
    }

    std::function<void(QFileDialog &)> FOnFileDialog;
    QMessageBox::StandardButton FMessageAnswer = QMessageBox::NoButton;
    QList<QMessageBox::StandardButton> FQueuedAnswers;
    QPointer<QFileDialog> FAnswering;
    QTimer FTimer;
};

// A file dialog answer: chooses the filter if one is given, types the whole path into the
// name box and confirms.
inline std::function<void(QFileDialog &)> ChooseFile(const QString &path, const QString &filter = QString())
{
    return [path, filter](QFileDialog &dialog) {
        if (!filter.isEmpty())
            dialog.selectNameFilter(filter);
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name)
            qFatal("the file dialog has no name box");
        name->setText(path);
        static_cast<QDialog &>(dialog).accept(); // the dialog's own checks run, as for its button
    };
}

} // namespace knot::test
