// The designer in both languages: in English no Chinese is left on any control of the
// window and its dialogs; in Chinese every caption is the one the code is written with.
#include "MainWindowFixture.h"
#include "language/InterfaceLanguage.h"
#include "ui/AboutBox.h"
#include "ui/Application.h"
#include "ui/ChartDialog.h"
#include "ui/ImageEffectDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>
#include <optional>

using knot::InterfaceLanguage;
using knot::UiLanguage;

namespace {

void AddMenuTexts(const QList<QAction *> &actions, QStringList &texts)
{
    for (const QAction *action : actions) {
        texts << action->text() << action->toolTip() << action->statusTip();
        if (action->menu())
            AddMenuTexts(action->menu()->actions(), texts);
    }
}

// Every text a control shows or tells, whether it is on screen now or not. The font box
// lists the installed fonts, which are the user's, not the program's.
QStringList Texts(QWidget *root)
{
    QStringList texts{root->windowTitle()};
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        texts << w->toolTip() << w->statusTip() << w->whatsThis();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        if (auto *box = qobject_cast<QGroupBox *>(w))
            texts << box->title();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << edit->placeholderText();
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->inherits("TFontNameBox"))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto *bar = qobject_cast<QMenuBar *>(w))
            AddMenuTexts(bar->actions(), texts);
        if (auto *status = qobject_cast<QStatusBar *>(w))
            texts << status->currentMessage();
    }
    texts.removeAll(QString());
    return texts;
}

QString TextOf(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    return {};
}

// Where a caption's text needs to be, in its parent's coordinates: a label's text where
// its alignment puts it, a check box's box and text from its left edge, a push button's
// text with a little room each side, centred. None for a control without a caption.
std::optional<QRect> TextRect(const QWidget *w)
{
    const QString text = TextOf(w);
    if (text.isEmpty() || w->inherits("QToolButton"))
        return std::nullopt;
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap())
            return std::nullopt;
        const QSize needed(label->sizeHint().width(), w->height());
        return QStyle::alignedRect(w->layoutDirection(), label->alignment(), needed, w->geometry());
    }
    if (qobject_cast<const QPushButton *>(w)) {
        const QSize needed(w->fontMetrics().horizontalAdvance(QString(text).remove(u'&')) + 8, w->height());
        return QStyle::alignedRect(w->layoutDirection(), Qt::AlignCenter, needed, w->geometry());
    }
    return QRect(w->pos(), QSize(w->sizeHint().width(), w->height()));
}

QStringList WithChinese(const QStringList &texts)
{
    QStringList found;
    for (const QString &text : texts)
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; }))
            found << text;
    return found;
}

// The main window and every dialog of the program, built afresh in the language installed now.
QStringList EveryWindowsTexts()
{
    knot::test::MainWindowFixture main;
    main.OpenWindow();
    QStringList texts = Texts(main.w.get());
    main.CloseWindow();
    TfrmImageEffect effects;
    texts << Texts(&effects);
    TChartDialog chart(nullptr, QString(), QStringLiteral("fu"));
    texts << Texts(&chart);
    TfrmAbout about;
    texts << Texts(&about);
    return texts;
}

} // namespace

class InterfaceLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TApplication::UseUiFont(); }

    void englishLeavesNoChinese()
    {
        const InterfaceLanguage english(*qApp, UiLanguage::English);
        const QStringList texts = EveryWindowsTexts();
        QVERIFY(texts.size() > 50);
        QCOMPARE(WithChinese(texts), QStringList());
    }

    // Each caption shows whole, inside its parent and clear of its neighbours: the English
    // ones are wider, and the Chinese Song face is wider than the rows were drawn for.
    void captionsShowWhole_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("English") << true;
        QTest::newRow("Chinese") << false;
    }

    void captionsShowWhole()
    {
        QFETCH(bool, english);
        const InterfaceLanguage shown(*qApp, english ? UiLanguage::English : UiLanguage::Chinese);
        TApplication::UseUiFont();
        knot::test::MainWindowFixture main;
        main.OpenWindow();
        TfrmImageEffect effects;
        effects.show();
        QVERIFY(QTest::qWaitForWindowExposed(&effects));
        QStringList faults;
        for (QWidget *window : std::initializer_list<QWidget *>{main.w.get(), &effects}) {
            for (QWidget *w : window->findChildren<QWidget *>()) {
                if (w->window() != window)
                    continue;
                const QString name = w->objectName() + QStringLiteral(" \"") + TextOf(w) + u'"';
                const std::optional<QRect> text = TextRect(w);
                if (!text)
                    continue;
                if (!w->geometry().contains(*text))
                    faults << name + QStringLiteral(" is cut");
                if (!w->parentWidget()->rect().contains(*text) || !w->parentWidget()->rect().contains(w->geometry()))
                    faults << name + QStringLiteral(" leaves its parent (%1 wide) at %2")
                                         .arg(w->parentWidget()->width())
                                         .arg(std::max(text->right(), w->geometry().right()));
                for (QWidget *other : w->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    if (other != w && !other->isWindow() && text->intersects(other->geometry()))
                        faults << name + QStringLiteral(" runs into ") + other->objectName();
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        main.CloseWindow();
        TApplication::UseUiFont();
    }

    // Chinese is the code's own text: what is loaded for it (Qt's own Chinese, for its
    // standard buttons) changes none of the program's captions.
    void chineseIsTheCaptionsAsWritten()
    {
        const QStringList asWritten = EveryWindowsTexts();
        QVERIFY(WithChinese(asWritten).size() > 50);
        const InterfaceLanguage chinese(*qApp, UiLanguage::Chinese);
        const QStringList shown = EveryWindowsTexts();
        QCOMPARE(shown.size(), asWritten.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            if (!WithChinese({asWritten[i]}).isEmpty())
                QCOMPARE(shown[i], asWritten[i]);
    }
};

QTEST_MAIN(InterfaceLanguageTest)
#include "InterfaceLanguageTest.moc"
