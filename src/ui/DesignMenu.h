#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TPlateDocument;
struct TPlateDesign;

namespace knot {
class RecoveryKeeper;
}

// The designer's menu bar and what its design commands do: new, open, the recent designs,
// save, save as, the plate picture, quit, undo and redo. Asks before unsaved work would be
// replaced, remembers the recent designs and the last folder, and says where a design went.
class TDesignMenu : public QObject {
    Q_OBJECT

public:
    TDesignMenu(QWidget &window, TPlateDocument &document);

    QMenuBar *MenuBar() const { return FMenuBar; }
    // What 保存字版图片... does: the window's own save command.
    void SetSavePicture(std::function<void()> Handler) { FSavePicture = std::move(Handler); }

    // Each returns false when the user cancelled or it failed (the error already shown).
    bool NewDesign();
    bool OpenDesign();
    bool OpenDesignFile(const QString &FileName);
    bool SaveDesign();
    bool SaveDesignAs();
    // Saves a design that is not the window's (work a recovery file kept) under a name the
    // user chooses; the window's own design stays as it is.
    bool SaveOtherDesignAs(const TPlateDesign &Design, const QString &Suggested);
    // Asks whether to save unsaved changes before they would be replaced: true to go on.
    bool MaybeSave();

    QStringList RecentDesigns() const;

signals:
    // A design or picture was written there.
    void Saved(const QString &FileName);

private:
    // The name the save dialog was answered with, "" when cancelled.
    QString AskSavePath(const QString &Suggested);
    bool SaveTo(const QString &FileName);
    void AddRecent(const QString &FileName);
    void FillRecentMenu();

    QWidget &FWindow;
    TPlateDocument &FDocument;
    QMenuBar *FMenuBar;
    QMenu *FRecentMenu;
    std::function<void()> FSavePicture;
};
