// The warning when the report's font is drawn with a face of other widths:
// the message itself, and what sluvara-cli report and plot say under font
// setups with and without Liberation Serif.
#include "files/floformat.h"
#include "report/reportfont.h"
#include "tests/report/reportprofile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sluvara {
namespace {

const char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu";

const std::string kClipped =
    "The report's font, Times New Roman, is drawn here with DejaVu Serif, whose letters have other "
    "widths: the report's columns may come out clipped.\r"
    "Install the package fonts-liberation2 (Liberation Serif, with the widths of Times New Roman).";
const std::string kNoFont =
    "No font is installed to draw the report's font, Times New Roman: the report's text may come out "
    "as black bars.\r"
    "Install the package fonts-liberation2 (Liberation Serif, with the widths of Times New Roman).";

TEST(ReportFontWarning, NamesTheFaceUsedAndThePackageToInstall)
{
    struct Case {
        const char *family;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"Liberation Serif", std::nullopt},
        {"Times New Roman", std::nullopt},
        {"DejaVu Serif", kClipped},
        {"", kNoFont},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        const std::optional<Message> warning = ReportFontWarning(QString::fromUtf8(c.family));
        ASSERT_EQ(warning.has_value(), c.text.has_value());
        if (warning) {
            EXPECT_EQ(warning->title, "Report Font");
            EXPECT_EQ(warning->text, *c.text);
            EXPECT_EQ(warning->icon, MessageIcon::Warning);
        }
    }
}

// Writes a fontconfig setup holding only `folder`'s fonts, with the system's
// aliases (Times New Roman to Liberation Serif among them).
QString writeFontSetup(const QTemporaryDir &dir, const QString &name, const QString &folder)
{
    const QString path = dir.filePath(name + ".conf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                              "<fontconfig>\n"
                              "  <dir>%1</dir>\n"
                              "  <cachedir>%2</cachedir>\n"
                              "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                              "</fontconfig>\n")
                   .arg(folder, dir.filePath(name + "-cache"))
                   .toUtf8());
    return path;
}

struct CliRun {
    int exitCode = -1;
    QString errors;
};

CliRun runCli(const QStringList &arguments, const QString &fontSetup)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!fontSetup.isEmpty())
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontSetup);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SLUVARA_CLI_PATH), arguments);
    if (!process.waitForFinished(60000))
        return {-1, "did not finish"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QString printed(const std::string &text)
{
    return QString::fromStdString("warning: Report Font: " + text + "\n").replace('\r', '\n');
}

TEST(ReportFontCli, ReportAndPlotWarnOnStandardErrorAndStillWrite)
{
    if (!QDir(kDejaVuFolder).exists())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flo = dir.filePath("worked.flo");
    {
        QFile file(flo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QByteArray::fromStdString(WriteProfileFile(test::ReportProfile(ChannelShape::Trapezoidal))));
    }
    const QString dejaVu = writeFontSetup(dir, "dejavu", kDejaVuFolder);
    const QString none = writeFontSetup(dir, "none", dir.filePath("no-fonts"));

    struct Case {
        const char *name;
        QString fontSetup;  // empty: the system's own, with fonts-liberation2
        QString errors;
    };
    const Case setups[] = {
        {"the system's fonts", QString(), QString()},
        {"DejaVu only", dejaVu, printed(kClipped)},
        {"no fonts", none, printed(kNoFont)},
    };
    const QStringList commands[] = {
        {"report", flo, "--output", dir.filePath("report.pdf")},
        {"plot", flo, "--output", dir.filePath("plot.png")},
    };
    for (const Case &c : setups) {
        for (const QStringList &command : commands) {
            SCOPED_TRACE(std::string(c.name) + ", " + command.first().toStdString());
            QFile::remove(command.last());
            const CliRun r = runCli(command, c.fontSetup);
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.errors.toStdString(), c.errors.toStdString());
            EXPECT_GT(QFile(command.last()).size(), 0);
        }
    }
}

}  // namespace
}  // namespace sluvara
