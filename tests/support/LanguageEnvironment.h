#pragma once

#include <QProcessEnvironment>

// An environment that makes the programs speak one language, whatever the machine's
// locale: Chinese, so a test can compare their messages as written, or English.
inline QProcessEnvironment LocaleEnvironment(const QString &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return environment;
}

inline QProcessEnvironment ChineseEnvironment()
{
    return LocaleEnvironment(QStringLiteral("zh_CN.UTF-8"));
}

inline QProcessEnvironment EnglishEnvironment()
{
    return LocaleEnvironment(QStringLiteral("en_US.UTF-8"));
}
