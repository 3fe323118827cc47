#include "base/ansi_codec.h"
#include "base/ini_file.h"
#include "support/sample_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A null QByteArray in a table stands for "no such file".
void putFile(const QString &path, const QByteArray &content)
{
    if (content.isNull())
        return;
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.errorString()));
    QCOMPARE(f.write(content), content.size());
}

QByteArray fileContent(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Sets an inode attribute (immutable, append-only) while it lives. Only root
// may, and only where the file system has such attributes.
class InodeFlag {
public:
    InodeFlag(const QString &path, int flag)
        : m_flag(flag)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= m_flag;
            m_set = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~InodeFlag()
    {
        if (m_fd < 0)
            return;
        int flags = 0;
        if (m_set && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~m_flag;
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(m_fd);
    }
    InodeFlag(const InodeFlag &) = delete;
    InodeFlag &operator=(const InodeFlag &) = delete;

    bool set() const { return m_set; }

private:
    int m_flag;
    int m_fd = -1;
    bool m_set = false;
};

// Takes from the calling thread root's power to write where the permission
// bits say no, while it lives. Root keeps it in its permitted set, so it can
// be taken back.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        m_dropped = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
    WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;

    bool dropped() const { return m_dropped; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// Makes a folder refuse new files, even to root, which permission bits alone
// do not stop. Undone when it goes out of scope, or the temporary folder
// could not be removed.
class LockedFolder {
public:
    // How root is kept out; anyone else is kept out by the permission bits.
    enum class ForRoot {
        // The immutable attribute (ext4 and most disk file systems): a new
        // file fails with "operation not permitted".
        Immutable,
        // The permission bits, with root's power to override them taken from
        // this thread: a new file fails with "permission denied", as it does
        // for anyone else, while the files already there stay writable.
        Permissions,
    };

    explicit LockedFolder(const QString &path, ForRoot forRoot = ForRoot::Immutable)
        : m_path(path)
    {
        if (geteuid() == 0 && forRoot == ForRoot::Immutable) {
            m_immutable.emplace(path, FS_IMMUTABLE_FL);
            m_locked = m_immutable->set();
        } else {
            m_byPermissions = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            m_locked = m_byPermissions;
            if (geteuid() == 0) {
                m_noOverride.emplace();
                m_locked = m_locked && m_noOverride->dropped();
            }
        }
        // Only a folder that really refuses a new file counts as locked.
        if (m_locked) {
            const QByteArray probe = QFile::encodeName(path + u"/.probe"_s);
            const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd >= 0) {
                ::close(fd);
                ::unlink(probe.constData());
                m_locked = false;
            }
        }
    }
    ~LockedFolder()
    {
        m_noOverride.reset();
        m_immutable.reset();
        if (m_byPermissions)
            QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

    bool locked() const { return m_locked; }

private:
    QString m_path;
    std::optional<InodeFlag> m_immutable;
    std::optional<WithoutPermissionOverride> m_noOverride;
    bool m_locked = false;
    bool m_byPermissions = false;
};

// Files may not grow past `bytes` while it lives: writes beyond fail as on a
// full disk (EFBIG instead of ENOSPC, the same path through the code).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readFindsValue_data();
    void readFindsValue();
    void readMissingIsEmpty_data();
    void readMissingIsEmpty();
    void aFileTooLargeIsNeitherReadNorReplaced();

    void writeChangesOnlyItsItem_data();
    void writeChangesOnlyItsItem();
    void writeRefusesUnwritableItems_data();
    void writeRefusesUnwritableItems();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();

    void valueRoundTrips_data();
    void valueRoundTrips();
    void largeValueRoundTrips();

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_file;
};

void TestIniFile::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(u"test.ini"_s);
}

// --- reading ---------------------------------------------------------------

void TestIniFile::readFindsValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QByteArray("[a]\nx=1\n") << u"a"_s << u"x"_s << u"1"_s;
    QTest::newRow("blanks around names and value")
        << QByteArray("[ a\t]\n \t x \t=\t  hello world  \n") << u"a"_s << u"x"_s << u"hello world"_s;
    QTest::newRow("crlf") << QByteArray("[a]\r\nx=1\r\ny=2\r\n") << u"a"_s << u"x"_s << u"1"_s;
    QTest::newRow("crlf, no last line break") << QByteArray("[a]\r\nx=1") << u"a"_s << u"x"_s << u"1"_s;
    QTest::newRow("no last line break") << QByteArray("[a]\nx=1") << u"a"_s << u"x"_s << u"1"_s;
    QTest::newRow("names without case") << QByteArray("[Main]\nSpeed=3\n") << u"mAIN"_s << u"sPEED"_s << u"3"_s;
    QTest::newRow("chinese names and value")
        << QByteArray("[\xC9\xE8\xD6\xC3]\n\xC0\xCA\xB6\xC1=\xC4\xE3\xBA\xC3\n") << u"设置"_s << u"朗读"_s << u"你好"_s;
    // 0x81 0x41 and 0x81 0x61 are two different characters whose second bytes
    // happen to be 'A' and 'a'; folding byte by byte would mix them up.
    QTest::newRow("chinese names compare exactly")
        << QByteArray("[s]\n\x81\x61=lower\n\x81\x41=upper\n") << u"s"_s << ansi::decode("\x81\x41") << u"upper"_s;
    QTest::newRow("value holds '='") << QByteArray("[a]\nx=a=b\n") << u"a"_s << u"x"_s << u"a=b"_s;
    QTest::newRow("text after header") << QByteArray("[a] ; note\nx=1\n") << u"a"_s << u"x"_s << u"1"_s;
    QTest::newRow("garbage and comments skipped")
        << QByteArray("; c\n[a]\njunk\n# x=0\n;x=0\nx=1\n") << u"a"_s << u"x"_s << u"1"_s;
    QTest::newRow("later section") << QByteArray("[a]\nx=1\n\n[b]\nx=2\n") << u"b"_s << u"x"_s << u"2"_s;
    QTest::newRow("first duplicate section") << QByteArray("[a]\nx=1\n[A]\nx=2\n") << u"a"_s << u"x"_s << u"1"_s;
    QTest::newRow("first duplicate key") << QByteArray("[a]\nx=1\nX=2\n") << u"a"_s << u"x"_s << u"1"_s;
    QTest::newRow("emoji value") << QByteArray("[a]\nx=\x94\x39\xFC\x36\n") << u"a"_s << u"x"_s << u"😀"_s;
    // Files edited by hand, read as the classic calls read them.
    QTest::newRow("value in double quotes")
        << QByteArray("[Sound]\nsize=\"50\"\n") << u"Sound"_s << u"size"_s << u"50"_s;
    QTest::newRow("value in single quotes") << QByteArray("[a]\nx=' 1 '\n") << u"a"_s << u"x"_s << u" 1 "_s;
    QTest::newRow("quotes that do not pair stay") << QByteArray("[a]\nx=\"1'\n") << u"a"_s << u"x"_s << u"\"1'"_s;
    QTest::newRow("one quote stays") << QByteArray("[a]\nx=\"\n") << u"a"_s << u"x"_s << u"\""_s;
    QTest::newRow("empty in double quotes") << QByteArray("[a]\nx=\"\"\n") << u"a"_s << u"x"_s << QString();
    QTest::newRow("empty in single quotes") << QByteArray("[a]\nx=''\n") << u"a"_s << u"x"_s << QString();
    QTest::newRow("one character in quotes") << QByteArray("[a]\nx=\"5\"\n") << u"a"_s << u"x"_s << u"5"_s;
    QTest::newRow("UTF-8 mark before the first section")
        << QByteArray("\xEF\xBB\xBF[HBQ]\nHBQ=30\n") << u"HBQ"_s << u"HBQ"_s << u"30"_s;
    QTest::newRow("line breaks of old Macs") << QByteArray("[a]\rx=1\ry=2\r") << u"a"_s << u"y"_s << u"2"_s;
    QTest::newRow("old Mac, no last line break") << QByteArray("[a]\rx=1") << u"a"_s << u"x"_s << u"1"_s;
    QTest::newRow("lone CR inside CRLF lines") << QByteArray("[a]\r\nw=0\rx=1\r\n") << u"a"_s << u"x"_s << u"1"_s;
}

void TestIniFile::readFindsValue()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    putFile(m_file, content);
    QCOMPARE(ini::readItem(m_file, section, key), value);
    QCOMPARE(ini::readItemBytes(m_file, ansi::encode(section), ansi::encode(key)), ansi::encode(value));
}

void TestIniFile::readMissingIsEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");

    QTest::newRow("missing file") << QByteArray() << u"a"_s << u"x"_s;
    QTest::newRow("empty file") << QByteArray("") << u"a"_s << u"x"_s;
    QTest::newRow("missing section") << QByteArray("[b]\nx=1\n") << u"a"_s << u"x"_s;
    QTest::newRow("missing key") << QByteArray("[a]\ny=1\n") << u"a"_s << u"x"_s;
    QTest::newRow("key in the next section") << QByteArray("[a]\ny=1\n[b]\nx=2\n") << u"a"_s << u"x"_s;
    QTest::newRow("key before any section") << QByteArray("x=1\n[a]\n") << u"a"_s << u"x"_s;
    QTest::newRow("commented key") << QByteArray("[a]\n; x=1\n") << u"a"_s << u"x"_s;
    QTest::newRow("unclosed header") << QByteArray("[a\nx=1\n") << u"a"_s << u"x"_s;
    // The first section of a name is the section; a later duplicate is not
    // searched, so reads agree with where a write would put the key.
    QTest::newRow("key only in duplicate section") << QByteArray("[a]\ny=1\n[a]\nx=2\n") << u"a"_s << u"x"_s;
    QTest::newRow("key is a prefix") << QByteArray("[a]\nxy=1\n") << u"a"_s << u"x"_s;
    QTest::newRow("section is a prefix") << QByteArray("[ab]\nx=1\n") << u"a"_s << u"x"_s;
    QTest::newRow("file is a folder") << QByteArray() << u"a"_s << u"x"_s;
    // Opening a named pipe would wait for a writer for ever.
    QTest::newRow("file is a named pipe") << QByteArray() << u"a"_s << u"x"_s;
}

void TestIniFile::readMissingIsEmpty()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);

    putFile(m_file, content);
    if (QByteArrayView(QTest::currentDataTag()) == "file is a folder")
        QVERIFY(QDir().mkdir(m_file));
    if (QByteArrayView(QTest::currentDataTag()) == "file is a named pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(m_file).constData(), 0600), 0);
    QVERIFY(ini::readItem(m_file, section, key).isEmpty());
    QVERIFY(!ini::findItem(content, ansi::encode(section), ansi::encode(key)));
}

// A file past 2 GiB in the place of a settings or saved-text file, sparse so
// that it costs no disk: reading it would take all that memory.
void TestIniFile::aFileTooLargeIsNeitherReadNorReplaced()
{
    putFile(m_file, "[a]\nx=1\n");
    const qint64 size = (qint64(2) << 30) + 1;
    QVERIFY(QFile::resize(m_file, size));
    QCOMPARE(ini::tryReadItemBytes(m_file, "a", "x"), std::nullopt);
    QVERIFY(ini::readItem(m_file, u"a", u"x").isEmpty());
    QVERIFY(!ini::writeItemBytes(m_file, "a", "x", "2"));
    QCOMPARE(QFileInfo(m_file).size(), size);
}

// --- writing ---------------------------------------------------------------

void TestIniFile::writeChangesOnlyItsItem_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // Creating what is missing.
    QTest::newRow("new file") << QByteArray() << u"s"_s << u"k"_s << u"v"_s << QByteArray("[s]\nk=v\n");
    QTest::newRow("empty file") << QByteArray("") << u"s"_s << u"k"_s << u"v"_s << QByteArray("[s]\nk=v\n");
    QTest::newRow("new section") << QByteArray("[a]\nx=1\n") << u"b"_s << u"k"_s << u"v"_s
                                 << QByteArray("[a]\nx=1\n\n[b]\nk=v\n");
    QTest::newRow("new section after a blank line")
        << QByteArray("[a]\nx=1\n\n") << u"b"_s << u"k"_s << u"v"_s << QByteArray("[a]\nx=1\n\n[b]\nk=v\n");
    QTest::newRow("new section, no last line break")
        << QByteArray("[a]\nx=1") << u"b"_s << u"k"_s << u"v"_s << QByteArray("[a]\nx=1\n\n[b]\nk=v\n");
    QTest::newRow("new key after the section's last item")
        << QByteArray("[a]\nx=1\ny=2\n\n; about b\n[b]\nz=3\n") << u"a"_s << u"k"_s << u"v"_s
        << QByteArray("[a]\nx=1\ny=2\nk=v\n\n; about b\n[b]\nz=3\n");
    QTest::newRow("new key in an empty section")
        << QByteArray("[a]\n[b]\n") << u"a"_s << u"k"_s << u"v"_s << QByteArray("[a]\nk=v\n[b]\n");
    QTest::newRow("new key, no last line break")
        << QByteArray("[a]\nx=1") << u"a"_s << u"k"_s << u"v"_s << QByteArray("[a]\nx=1\nk=v\n");
    QTest::newRow("new key, header is the unterminated last line")
        << QByteArray("[a]") << u"a"_s << u"k"_s << u"v"_s << QByteArray("[a]\nk=v\n");
    QTest::newRow("new key beside garbage") << QByteArray("[a]\njunk\nx=1\nmore junk\n") << u"a"_s << u"k"_s << u"v"_s
                                            << QByteArray("[a]\njunk\nx=1\nk=v\nmore junk\n");

    // Replacing touches the value and nothing else.
    QTest::newRow("replace keeps every other byte")
        << QByteArray("; top\n\n[a]\ngarbage line\nx = old value  \n\n[b]\nx=other\n") << u"a"_s << u"x"_s << u"new"_s
        << QByteArray("; top\n\n[a]\ngarbage line\nx = new  \n\n[b]\nx=other\n");
    QTest::newRow("replace, no last line break")
        << QByteArray("[a]\nx=old") << u"a"_s << u"x"_s << u"new"_s << QByteArray("[a]\nx=new");
    QTest::newRow("replace an empty value")
        << QByteArray("[a]\nx=\ny=2\n") << u"a"_s << u"x"_s << u"new"_s << QByteArray("[a]\nx=new\ny=2\n");
    QTest::newRow("replace with an empty value")
        << QByteArray("[a]\nx=old\n") << u"a"_s << u"x"_s << QString() << QByteArray("[a]\nx=\n");
    QTest::newRow("names without case keep their spelling")
        << QByteArray("[Main]\nSpeed=1\n") << u"mAIN"_s << u"SPEED"_s << u"5"_s << QByteArray("[Main]\nSpeed=5\n");
    QTest::newRow("names are trimmed") << QByteArray("[a]\nx=1\n") << u" a\t"_s << u"\tx "_s << u"2"_s
                                       << QByteArray("[a]\nx=2\n");

    // Line endings follow the file.
    QTest::newRow("crlf replace") << QByteArray("[a]\r\nx=1\r\n") << u"a"_s << u"x"_s << u"2"_s
                                  << QByteArray("[a]\r\nx=2\r\n");
    QTest::newRow("crlf new key") << QByteArray("[a]\r\nx=1\r\n") << u"a"_s << u"k"_s << u"v"_s
                                  << QByteArray("[a]\r\nx=1\r\nk=v\r\n");
    QTest::newRow("crlf new section") << QByteArray("[a]\r\nx=1\r\n") << u"b"_s << u"k"_s << u"v"_s
                                      << QByteArray("[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n");
    QTest::newRow("crlf new key, no last line break")
        << QByteArray("[a]\r\nx=1") << u"a"_s << u"k"_s << u"v"_s << QByteArray("[a]\r\nx=1\r\nk=v\r\n");

    // Duplicates: the first one is the one.
    QTest::newRow("duplicate sections") << QByteArray("[a]\nx=1\n[a]\nx=2\n") << u"a"_s << u"x"_s << u"9"_s
                                        << QByteArray("[a]\nx=9\n[a]\nx=2\n");
    QTest::newRow("key only in the duplicate section")
        << QByteArray("[a]\ny=1\n[a]\nx=2\n") << u"a"_s << u"x"_s << u"9"_s << QByteArray("[a]\ny=1\nx=9\n[a]\nx=2\n");
    QTest::newRow("duplicate keys") << QByteArray("[a]\nx=1\nx=2\n") << u"a"_s << u"x"_s << u"9"_s
                                    << QByteArray("[a]\nx=9\nx=2\n");

    // Names and values reach the file in the code page.
    QTest::newRow("chinese") << QByteArray() << u"设置"_s << u"朗读"_s << u"你好😀"_s
                             << QByteArray("[\xC9\xE8\xD6\xC3]\n\xC0\xCA\xB6\xC1="
                                           "\xC4\xE3\xBA\xC3\x94\x39\xFC\x36\n");
    // A marked file keeps its mark and gets no second copy of its section.
    QTest::newRow("UTF-8 mark, replace") << QByteArray("\xEF\xBB\xBF[a]\nx=1\n") << u"a"_s << u"x"_s << u"2"_s
                                         << QByteArray("\xEF\xBB\xBF[a]\nx=2\n");
    QTest::newRow("quoted value, replace")
        << QByteArray("[a]\nx=\"1\"\n") << u"a"_s << u"x"_s << u"2"_s << QByteArray("[a]\nx=2\n");
    // A value that reading would strip is written in quotes: "60" would have
    // read back as 60.
    QTest::newRow("value in quotes, replace") << QByteArray("[Sound]\nsize=\"50\"\n") << u"Sound"_s << u"size"_s
                                              << u"\"60\""_s << QByteArray("[Sound]\nsize=\"\"60\"\"\n");
    QTest::newRow("blanks at the ends, new key")
        << QByteArray("[a]\nx=1\n") << u"a"_s << u"k"_s << u" v\t"_s << QByteArray("[a]\nx=1\nk=\" v\t\"\n");
    QTest::newRow("quotes that do not pair, as they stand")
        << QByteArray("[a]\n") << u"a"_s << u"k"_s << u"'v\""_s << QByteArray("[a]\nk='v\"\n");
    QTest::newRow("old Mac, replace") << QByteArray("[a]\rx=1\ry=2\r") << u"a"_s << u"x"_s << u"3"_s
                                      << QByteArray("[a]\rx=3\ry=2\r");
    QTest::newRow("chinese key differing in an ASCII-like byte")
        << QByteArray("[s]\n\x81\x61=1\n") << u"s"_s << ansi::decode("\x81\x41") << u"2"_s
        << QByteArray("[s]\n\x81\x61=1\n\x81\x41=2\n");
}

void TestIniFile::writeChangesOnlyItsItem()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    putFile(m_file, before);
    QVERIFY(ini::writeItem(m_file, section, key, value));
    QCOMPARE(fileContent(m_file), after);
    QCOMPARE(ini::readItem(m_file, section, key), value);

    // The in-memory form gives the same result.
    const auto edited = ini::withItem(before, ansi::encode(section), ansi::encode(key), ansi::encode(value));
    QVERIFY(edited);
    QCOMPARE(*edited, after);
}

void TestIniFile::writeRefusesUnwritableItems_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("empty section") << QString() << u"k"_s << u"v"_s;
    QTest::newRow("blank key") << u"s"_s << u"  "_s << u"v"_s;
    QTest::newRow("line break in value") << u"s"_s << u"k"_s << u"v\nk2=evil"_s;
    QTest::newRow("carriage return in value") << u"s"_s << u"k"_s << u"v\r"_s;
    QTest::newRow("line break in key") << u"s"_s << u"k\n[x]"_s << u"v"_s;
    QTest::newRow("'=' in key") << u"s"_s << u"k=1"_s << u"v"_s;
    QTest::newRow("key like a comment") << u"s"_s << u";k"_s << u"v"_s;
    QTest::newRow("key like a header") << u"s"_s << u"[k]"_s << u"v"_s;
    QTest::newRow("']' in section") << u"s]x"_s << u"k"_s << u"v"_s;
}

void TestIniFile::writeRefusesUnwritableItems()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QByteArray before("[s]\nk=old\n");
    putFile(m_file, before);
    QVERIFY(!ini::writeItem(m_file, section, key, value));
    QCOMPARE(fileContent(m_file), before);
    QVERIFY(!ini::withItem(before, ansi::encode(section), ansi::encode(key), ansi::encode(value)));
}

void TestIniFile::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("missing folder") << u"missing folder"_s;
    QTest::newRow("folder is a file") << u"folder is a file"_s;
    QTest::newRow("file is a folder") << u"file is a folder"_s;
    QTest::newRow("read-only folder") << u"read-only folder"_s;
    // The temporary file cannot be made, yet the old file could be written
    // in place: it must not be, or a failure halfway would leave it cut off.
    QTest::newRow("read-only folder, writable file") << u"read-only folder, writable file"_s;
    QTest::newRow("disk full") << u"disk full"_s;
    // Everything is written, and only the last step, renaming the new file
    // over the old one, fails: an append-only file may not be replaced.
    QTest::newRow("old file cannot be replaced") << u"old file cannot be replaced"_s;
}

void TestIniFile::failedWriteKeepsOldFile()
{
    QFETCH(QString, how);

    const QByteArray before("; keep me\n[s]\nk=old\n");
    const QString bigValue(256 * 1024, u'7');
    QString target = m_file;
    bool hasOldFile = true;
    std::optional<LockedFolder> lock;
    std::optional<FileSizeLimit> limit;
    std::optional<InodeFlag> appendOnly;

    if (how == u"missing folder") {
        target = m_dir->filePath(u"no/such/folder/test.ini"_s);
        hasOldFile = false;
    } else if (how == u"folder is a file") {
        putFile(m_file, before);
        target = m_file + u"/test.ini"_s;
    } else if (how == u"file is a folder") {
        QVERIFY(QDir().mkdir(m_file));
        hasOldFile = false;
    } else if (how.startsWith(u"read-only folder")) {
        const QString folder = m_dir->filePath(u"locked"_s);
        QVERIFY(QDir().mkdir(folder));
        m_file = target = folder + u"/test.ini"_s;
        putFile(m_file, before);
        lock.emplace(
            folder, how == u"read-only folder" ? LockedFolder::ForRoot::Immutable : LockedFolder::ForRoot::Permissions);
        if (!lock->locked())
            QSKIP("this file system cannot make a folder read-only for root");
        QVERIFY(QFileInfo(m_file).isWritable());
    } else if (how == u"disk full") {
        putFile(m_file, before);
        limit.emplace(rlim_t(bigValue.size() / 2));
        QVERIFY(limit->set());
    } else if (how == u"old file cannot be replaced") {
        putFile(m_file, before);
        appendOnly.emplace(m_file, FS_APPEND_FL);
        if (!appendOnly->set())
            QSKIP("only root can make a file append-only, where the file system allows it");
    }

    // The temporary file would go beside the old one.
    const QDir folder = QFileInfo(m_file).absoluteDir();
    const QStringList entriesBefore = folder.entryList(QDir::AllEntries | QDir::Hidden);

    const bool ok = ini::writeItem(target, u"s"_s, u"k"_s, bigValue);
    limit.reset();
    lock.reset();
    appendOnly.reset();

    QVERIFY(!ok);
    if (hasOldFile)
        QCOMPARE(fileContent(m_file), before);
    QVERIFY(!QFileInfo(target).isFile() || target == m_file);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden), entriesBefore);
}

// --- size --------------------------------------------------------------------

void TestIniFile::valueRoundTrips_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("empty") << QString();
    QTest::newRow("chinese") << u"第一章 春眠不觉晓，处处闻啼鸟。"_s;
    // What reading strips around a value: blanks, and one pair of quotes.
    QTest::newRow("in double quotes") << u"\"50\""_s;
    QTest::newRow("in single quotes, blanks inside") << u"' 1 '"_s;
    QTest::newRow("in two pairs of quotes") << u"\"\"x\"\""_s;
    QTest::newRow("blanks at the ends") << u"\t padded "_s;
    QTest::newRow("one blank") << u" "_s;
    QTest::newRow("one quote") << u"\""_s;
    QTest::newRow("two double quotes") << u"\"\""_s;
    QTest::newRow("two single quotes") << u"''"_s;
    // Long texts are converted a piece at a time; a surrogate pair must not
    // be split between two pieces wherever it falls.
    for (qsizetype before : {65534, 65535, 65536}) {
        QTest::addRow("emoji after %lld characters", qlonglong(before))
            << QString(before, u'a') + u"😀"_s + QString(10, u'b');
    }
    QString chinese;
    for (int i = 0; i < 100'000; ++i)
        chinese += QChar(char16_t(0x4E00 + i % 0x5000));
    QTest::newRow("long chinese") << chinese;
}

void TestIniFile::valueRoundTrips()
{
    QFETCH(QString, value);

    QVERIFY(ini::writeItem(m_file, u"s"_s, u"k"_s, value));
    QCOMPARE(ini::readItem(m_file, u"s"_s, u"k"_s), value);
    QCOMPARE(ini::readItemBytes(m_file, "s", "k"), ansi::encode(value));

    // The same through the byte level, over the value just written.
    QVERIFY(ini::writeItemBytes(m_file, "s", "k", ansi::encode(value)));
    QCOMPARE(ini::readItemBytes(m_file, "s", "k"), ansi::encode(value));
}

void TestIniFile::largeValueRoundTrips()
{
    // A 12.5 MB book saved as its byte list: a value of about 50 MB on one
    // line, between other sections that must come through untouched.
    const QString big = sampleByteList(12'500'000);
    QVERIFY(big.size() > 49'000'000);
    const QByteArray head("[Reader]\r\nSpeed=3\r\n\r\n[Saved]\r\n");
    const QByteArray tail("\r\n[Other]\r\nName=\xC0\xCA\xB6\xC1\r\n");
    putFile(m_file, head + "Text=1,2,3" + tail);

    QVERIFY(ini::writeItem(m_file, u"saved"_s, u"text"_s, big));
    QCOMPARE(ini::readItem(m_file, u"Saved"_s, u"Text"_s), big);
    QCOMPARE(ini::readItem(m_file, u"Other"_s, u"Name"_s), u"朗读"_s);

    // And once more over the large value, which must be replaced whole.
    const QString bigger = big + u",255"_s;
    QVERIFY(ini::writeItem(m_file, u"Saved"_s, u"Text"_s, bigger));
    const QByteArray content = fileContent(m_file);
    QCOMPARE(content.size(), head.size() + 5 + bigger.size() + tail.size());
    QVERIFY(content.startsWith(head + "Text="));
    QVERIFY(content.endsWith(",255" + tail));
    QCOMPARE(ini::readItem(m_file, u"Saved"_s, u"Text"_s), bigger);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
