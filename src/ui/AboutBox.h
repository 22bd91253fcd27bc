#pragma once

#include <QDialog>

class QLabel;

// The about box: one picture and under it the licence line, no border and no caption bar,
// centred on the desktop; a click anywhere on the box closes it. Created once and kept hidden between
// showings.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // Shows the box modally, centred on the screen of its owner, until it is closed.
    int ShowModal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Image1Click();

    QLabel *Image1;
    QLabel *lblLicence;
};
