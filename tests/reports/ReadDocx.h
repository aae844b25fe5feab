#pragma once
// A .docx as python3-docx reads it (read_docx.py), and a template written by it (make_letter.py).
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace testsupport {

inline QByteArray runPython(const char *script, const QString &fileName)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(script), fileName});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return python.readAllStandardOutput();
}

inline QJsonObject readDocx(const QString &fileName)
{
    return QJsonDocument::fromJson(runPython(PRAVEL_READ_DOCX, fileName)).object();
}

} // namespace testsupport
