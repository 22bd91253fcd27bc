#pragma once

#include <QPointer>
#include <QScrollArea>

// A scroll area that can keep a footer (a status bar) along the bottom of its client area:
// the footer spans the visible width, sits above the horizontal scroll bar and does not scroll.
class TScrollBox : public QScrollArea {
public:
    explicit TScrollBox(QWidget *parent = nullptr);

    // Takes Footer as a child, Height pixels high; the scrolled area ends above it.
    void SetFooter(QWidget *Footer, int Height);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void PlaceFooter();

    QPointer<QWidget> FFooter;
    int FFooterHeight = 0;
};
