#include "files/savefile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace sluvara;

namespace {

QByteArray Contents(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class SaveFileTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

}  // namespace

TEST_F(SaveFileTest, WritesANewFileAndReplacesAnOldOne)
{
    ASSERT_TRUE(dir.isValid());
    const QString file = path("a.flo");
    EXPECT_TRUE(SaveFileAtomically(file, "first\r\n").saved);
    EXPECT_EQ(Contents(file), "first\r\n");

    const SaveOutcome second = SaveFileAtomically(file, "2\r\n");
    EXPECT_TRUE(second.saved);
    EXPECT_TRUE(second.error.isEmpty());
    EXPECT_EQ(Contents(file), "2\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.flo"}) << "no temporary left";
}

TEST_F(SaveFileTest, MissingFolderFailsWithTheSystemsDescription)
{
    const QString file = path("missing/a.flo");
    const SaveOutcome outcome = SaveFileAtomically(file, "x");
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.error, "No such file or directory");
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(SaveFileTest, FolderInTheWayIsLeftAsItWas)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("old.flo"));
    QFile inside(path("old.flo/keep.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("kept");
    inside.close();

    const SaveOutcome outcome = SaveFileAtomically(path("old.flo"), "new");
    EXPECT_FALSE(outcome.saved);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(Contents(path("old.flo/keep.txt")), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"old.flo"});
}

TEST_F(SaveFileTest, ReadWholeFile)
{
    ASSERT_TRUE(SaveFileAtomically(path("b.flo"), QByteArray("a\0b", 3)).saved);
    EXPECT_EQ(ReadWholeFile(path("b.flo"), 3), QByteArray("a\0b", 3));
    EXPECT_EQ(ReadWholeFile(path("none.flo"), 10), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir.path(), 10), std::nullopt);
}
