#include "ui/CaptionFit.h"

#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace knot {

namespace {

// Between the caption column and the controls it names.
constexpr int kCaptionGap = 4;

// Captions and check boxes grow to their text, a push button to its text and a margin
// (its size hint asks for a minimum width the window never gave it); fields keep the
// width they were given.
int FittedWidth(const QWidget *w)
{
    if (const auto *button = qobject_cast<const QPushButton *>(w))
        return std::max(w->width(), w->fontMetrics().horizontalAdvance(button->text().remove(u'&')) + 12);
    if (qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w))
        return std::max(w->width(), w->sizeHint().width());
    return w->width();
}

} // namespace

void AlignCaptionRows(std::initializer_list<QWidget *> Labels,
                      std::initializer_list<std::initializer_list<QWidget *>> Rows)
{
    int left = INT_MAX;
    int column = 0;
    for (const QWidget *label : Labels) {
        left = std::min(left, label->x());
        column = std::max(column, label->sizeHint().width());
    }
    for (const auto &row : Rows) {
        QWidget *first = *row.begin();
        const bool captioned = std::find(Labels.begin(), Labels.end(), first) != Labels.end();
        int x = left;
        int previousRight = 0; // where the previous control ended in the window as drawn
        for (QWidget *w : row) {
            if (w != first)
                x += std::max(0, w->x() - previousRight);
            previousRight = w->x() + w->width();
            const bool caption = captioned && w == first;
            const int width = caption ? column : FittedWidth(w);
            w->setGeometry(x, w->y(), width, w->height());
            x += width + (caption ? kCaptionGap : 0);
        }
    }
}

void WidenToCaption(std::initializer_list<QWidget *> Controls)
{
    for (QWidget *w : Controls)
        w->resize(FittedWidth(w), w->height());
}

void FitMainWindowCaptions(Ui::TfrmMain &ui)
{
    // The links take the group's width: the forum's name and host are longer than "论坛".
    for (QLabel *link : {ui.lblHomeURL, ui.lblBBSURL, ui.lblShortCut})
        link->resize(ui.GroupBox1->width() - link->x() - 4, link->height());
    AlignCaptionRows({ui.Label1, ui.Label5, ui.Label6, ui.Label3},
                     {{ui.Label1, ui.edtWidth, ui.udWidth, ui.Label2, ui.edtHeight, ui.udHeight},
                      {ui.Label5, ui.edtKnotSize, ui.udKnotSize},
                      {ui.Label6, ui.clrbxBack},
                      {ui.Label3, ui.clrbxFace}});
    AlignCaptionRows({ui.Label4, ui.Label7}, {{ui.Label4, ui.edtText, ui.btnInputText}, {ui.Label7, ui.btnLoadImage}});
    // The font's size and angle take three digits, as the picture's angle does in its
    // narrower box; that leaves "Bold" and "Vertical" room beside them.
    const auto narrow = [&](QWidget *field, std::initializer_list<QWidget *> after) {
        const int by = field->width() - ui.edtImageAngle->width();
        field->resize(field->width() - by, field->height());
        for (QWidget *w : after)
            w->move(w->x() - by, w->y());
    };
    narrow(ui.edtFontSize, {ui.udFontSize, ui.chkFontBold});
    narrow(ui.edtFontAngle, {ui.udFontAngle, ui.chkFontCutOut});
    AlignCaptionRows({ui.Label8, ui.Label9, ui.Label10},
                     {{ui.Label8, ui.cbxFontName},
                      {ui.Label9, ui.edtFontSize, ui.udFontSize, ui.chkFontBold},
                      {ui.Label10, ui.edtFontAngle, ui.udFontAngle, ui.chkFontCutOut}});
    // The row below has the vertical box alone, under the boxes above it.
    ui.chkFontVertical->setGeometry(ui.chkFontCutOut->x(), ui.chkFontVertical->y(),
                                    std::max(ui.chkFontVertical->width(), ui.chkFontVertical->sizeHint().width()),
                                    ui.chkFontVertical->height());
    AlignCaptionRows({ui.Label11, ui.Label12},
                     {{ui.Label11, ui.edtImageAngle, ui.udImageAngle, ui.btnMoreSet},
                      {ui.Label12, ui.edtRateWidth, ui.udRateWidth, ui.Label15, ui.Label13, ui.edtRateHeight,
                       ui.udRateHeight, ui.Label14},
                      {ui.chkLockRate, ui.chkImageCutOut}});
}

} // namespace knot
