#pragma once

#include <QObject>

class QLabel;
class QWidget;
class TfrmAbout;
class TfrmHelp;
namespace Ui {
class TfrmMain;
}
namespace knot {
class HandlerRunner;
}

// The help and about buttons and the three link labels: the site, the forum, and the
// desktop shortcuts to both. The help shows in a window of the program's own.
class THelpLinks : public QObject {
    Q_OBJECT

public:
    THelpLinks(QWidget &window, Ui::TfrmMain &ui, knot::HandlerRunner &runner);

    // The help document the help button shows, empty when none is installed.
    static QString HelpFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnHelpClick();
    void lblHomeBBSURLClick(QLabel *Sender);
    void ShowHover(QLabel *Sender, bool Over);
    // Opens a web address in the browser, or shows it where no browser opens it.
    void OpenAddress(const QString &Address);
    bool LinkLabelEvent(QLabel *Label, QEvent *Event);

    QWidget &FWindow;
    Ui::TfrmMain &ui;
    knot::HandlerRunner &FRunner;
    TfrmAbout *frmAbout;          // a child: made with the window, hidden between showings
    TfrmHelp *frmHelp = nullptr;  // a child window, made when the help is first shown
    QLabel *FPressedLink = nullptr; // the link label the left button went down on
};
