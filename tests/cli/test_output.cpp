// Messages as the terminal shows them, and writing the output file.
#include "cli/batchprogress.h"
#include "cli/output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sluvara;
using namespace sluvara::cli;

TEST(MessageLines, CarriageReturnsBecomeLineBreaks)
{
    EXPECT_EQ(MessageLines(messages::InputError()), "Input Error: Only numbers can be used in this field.");
    EXPECT_EQ(MessageLines(messages::SlopeError()),
              "Slope Error: The invert slope is used in the denominator of the profile calculations,"
              " so, it cannot be zero.\n\nYou can use 0.000001 to approximate a horizontal invert.");
    EXPECT_EQ(MessageLines(messages::InvalidGeometryLong()),
              "Invalid Channel Geometry: A water-surface profile cannot be computed \n"
              "from the geometry provided.\n\nThe depth in the channel may be greater\n"
              "than the height of the channel, or was\ncomputed to be greater at some point during\n"
              "the profile iterations.\n\nTry adjusting the values you entered.");
}

class WriteOutputTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
};

TEST_F(WriteOutputTest, WritesAndReplacesTheFile)
{
    ASSERT_TRUE(dir.isValid());
    const QString file = path("out.json");
    EXPECT_EQ(WriteOutput("first\r\nline\n", file.toStdString()), std::nullopt);
    EXPECT_EQ(contents(file), QByteArray("first\r\nline\n"));
    EXPECT_EQ(WriteOutput("second\n", file.toStdString()), std::nullopt);
    EXPECT_EQ(contents(file), QByteArray("second\n"));
    EXPECT_EQ(WriteOutput("", file.toStdString()), std::nullopt);
    EXPECT_EQ(contents(file), QByteArray());
}

TEST_F(WriteOutputTest, FailureIsDescribedAndLeavesNoFile)
{
    ASSERT_TRUE(dir.isValid());
    const QString missing = path("no-such-folder/out.csv");
    const auto failure = WriteOutput("data", missing.toStdString());
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, "cannot write " + missing.toStdString() + ": No such file or directory");
    EXPECT_FALSE(QFile::exists(missing));

    // A folder in the way of the file stays a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    const auto onFolder = WriteOutput("data", path("taken").toStdString());
    ASSERT_TRUE(onFolder);
    EXPECT_NE(onFolder->find("cannot write "), std::string::npos);
    EXPECT_TRUE(QFileInfo(path("taken")).isDir());
}

TEST(BatchProgressLine, NoEscapesForADumbTerminalOrWithNoColor)
{
    const struct {
        const char *term, *noColor;
        bool escapes;
    } cases[] = {
        {nullptr, nullptr, true}, {"xterm-256color", nullptr, true},
        {"dumb", nullptr, false}, {"xterm", "", false},
        {"xterm", "1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + " " + (c.noColor ? c.noColor : "(unset)"));
        EXPECT_EQ(sluvara::cli::BatchProgress::TerminalTakesEscapes(c.term, c.noColor), c.escapes);
    }
}
