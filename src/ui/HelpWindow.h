#pragma once

#include <QWidget>

class QPlainTextEdit;

// The help text in a window of the program, read-only, for a system that has no program
// to open the help file with. Made once and shown again on each request.
class TfrmHelp : public QWidget {
    Q_OBJECT

public:
    explicit TfrmHelp(QWidget *parent = nullptr);

    // Shows the text of the UTF-8 file at Path; throws KnotError naming the file when it
    // cannot be read.
    void ShowFile(const QString &Path);

private:
    QPlainTextEdit *memHelp;
    bool FPlaced = false;
};
