// The English interface: every text of the code has its English, the translation is in
// step with the code, and it is what a locale that is not Chinese gets.
#include "cli/Commands.h"
#include "language/InterfaceLanguage.h"
#include "support/CommandLineHelp.h"
#include "support/HanText.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>


using namespace knot;

namespace {

// One entry of the translation file. The context is stored with each entry, because the file names
// it once for a whole group of messages.
struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty when done
};

// Streams through the XML and carries the latest context name into each message that follows it.
// An XML error makes atEnd() true, so the loop stops, the failure is recorded at the end and the
// entries read so far are still returned.
std::vector<Message> ReadTs(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // An entry is complete only at its end tag, after its source and translation have been
        // read.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"message") {
            messages.push_back(message);
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            // Starting from a fresh value keeps the previous entry's translation and type from
            // showing up in one that lacks them.
            message = Message{context, {}, {}, {}};
        } else if (xml.name() == u"source") {
            message.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // The attribute has to be taken first: readElementText() moves the reader past the
            // start tag, and its attributes go with it.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// The numbered placeholders of a text, sorted and without repeats, so a translation may reorder or
// repeat them: "%2 of %1, %1" and "%1/%2" both give %1, %2.
QStringList Placeholders(const QString &text)
{
    QStringList found;
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    for (const auto &match : placeholder.globalMatch(text))
        found += match.captured();
    found.sort();
    found.removeDuplicates();
    return found;
}

const QString kTranslations = QStringLiteral(KNOTPLATE_TRANSLATIONS "/knotplate_en.ts");

} // namespace

TEST(Translation, EveryTextHasItsEnglish)
{
    const std::vector<Message> messages = ReadTs(kTranslations);
    // With no entries the loop below would pass without checking anything.
    ASSERT_FALSE(messages.empty());
    for (const Message &m : messages) {
        SCOPED_TRACE(m.context.toStdString() + ": " + m.source.toStdString());
        EXPECT_EQ(m.type, QString()) << "not finished";
        EXPECT_FALSE(m.translation.isEmpty());
        EXPECT_FALSE(HasHan(m.translation)) << m.translation.toStdString();
        EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << m.translation.toStdString();
    }
}

// A text added to the code without its English, or one changed, fails here:
// the translation file as lupdate would write it from today's code has nothing new.
TEST(Translation, InStepWithTheCode)
{
    // lupdate rewrites the file named after -ts in place, so it is given a copy and the source
    // tree stays untouched.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("knotplate_en.ts"));
    ASSERT_TRUE(QFile::copy(kTranslations, copy));
    QProcess lupdate;
    // With -no-obsolete, entries whose text has left the code are dropped from the copy. Otherwise
    // they would stay in it, and the second loop below could not find them.
    lupdate.start(QStringLiteral(KNOTPLATE_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-source-language"), QStringLiteral("zh_CN"), QStringLiteral("-target-language"),
                   QStringLiteral("en_US"), QStringLiteral(KNOTPLATE_SOURCES), QStringLiteral("-ts"), copy});
    // Also false when lupdate cannot be started, so the exit code is read only from a run that
    // ended.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    // Context and source together identify a text; translation and type are left out, so only the
    // presence of texts is compared.
    const auto keys = [](const std::vector<Message> &messages) {
        QSet<QString> set;
        for (const Message &m : messages)
            set.insert(m.context + QLatin1Char('|') + m.source);
        return set;
    };
    const QSet<QString> committed = keys(ReadTs(kTranslations));
    const QSet<QString> code = keys(ReadTs(copy));
    // A reworded text is reported twice: its new wording here, its old one in the next loop.
    for (const QString &key : code - committed)
        ADD_FAILURE() << "in the code, not in the translation: " << key.toStdString();
    for (const QString &key : committed - code)
        ADD_FAILURE() << "in the translation, no longer in the code: " << key.toStdString();
}

// The language part decides, not the territory: zh gives Chinese in all four places, while
// Japanese and the "C" locale get English.
TEST(Translation, LanguageFollowsTheLocale)
{
    const struct {
        const char *locale;
        UiLanguage language;
    } cases[] = {
        {"zh_CN", UiLanguage::Chinese}, {"zh_TW", UiLanguage::Chinese}, {"zh_HK", UiLanguage::Chinese},
        {"zh_SG", UiLanguage::Chinese}, {"en_US", UiLanguage::English}, {"en_GB", UiLanguage::English},
        {"de_DE", UiLanguage::English}, {"ja_JP", UiLanguage::English}, {"C", UiLanguage::English},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageFor(QLocale(QString::fromLatin1(c.locale))), c.language) << c.locale;
}

// The language lasts as long as the InterfaceLanguage object, so the inner blocks matter: leaving
// the first one brings Chinese back.
TEST(Translation, EnglishWhileInstalledChineseAsWritten)
{
    // This is the lookup key as well as the Chinese text. It must match an entry of the
    // "Application" context exactly, or translate() returns it unchanged and the English check
    // fails.
    const char *source = "发生了未知的错误。";
    const QString asWritten = QString::fromUtf8(source);
    {
        const InterfaceLanguage english(*QCoreApplication::instance(), UiLanguage::English);
        EXPECT_EQ(InterfaceLanguage::Current(), UiLanguage::English);
        const QString translated = QCoreApplication::translate("Application", source);
        EXPECT_NE(translated, asWritten);
        EXPECT_FALSE(HasHan(translated));
    }
    EXPECT_EQ(InterfaceLanguage::Current(), UiLanguage::Chinese);
    EXPECT_EQ(QCoreApplication::translate("Application", source), asWritten);
    {
        const InterfaceLanguage chinese(*QCoreApplication::instance(), UiLanguage::Chinese);
        EXPECT_EQ(QCoreApplication::translate("Application", source), asWritten);
    }
}

// --help in English has no Chinese left; in Chinese it is the text as written.
TEST(Translation, CommandLineHelpInBothLanguages)
{
    // The output of a real --help run, with no language installed, is the reference that
    // CommandLineHelp() must reproduce for Chinese.
    QString asWritten;
    {
        QTextStream stream(&asWritten);
        QString err;
        QTextStream errStream(&err);
        cli::RunCommandLine({QStringLiteral("--help")}, stream, errStream);
    }
    EXPECT_TRUE(HasHan(asWritten));
    EXPECT_EQ(CommandLineHelp(UiLanguage::Chinese), asWritten);
    const QString english = CommandLineHelp(UiLanguage::English);
    EXPECT_FALSE(HasHan(english)) << english.toStdString();
}
