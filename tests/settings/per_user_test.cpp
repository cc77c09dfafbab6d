// The per-user copies of an installed program's settings, in this process:
// where the configuration folder is, whose run keeps one (root's too), and
// which links on the way to it are followed. The install prefix is a folder
// of the test's own; its program folder is root's when the test runs as
// root, and one the test may not write otherwise, so it counts as an
// installed copy's either way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <system_error>

#include "settings_test_support.h"

namespace tallymint {
namespace {

const QByteArray kAdminFile = "; the administrator's defaults\n[Data]\nEditBuyUnit=500\n";

FieldTexts AdminTexts() {
  FieldTexts texts = kDefaults;
  texts[Index(Field::BuyUnit)] = "500";
  return texts;
}

QByteArray FolderOf(const QByteArray& path) { return path.first(path.lastIndexOf('/')); }

void RemoveAll(const QByteArray& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path.toStdString(), ignored);
}

class PerUserTest : public SettingsFileTest {
 protected:
  void SetUp() override {
    SettingsFileTest::SetUp();
    ASSERT_TRUE(QDir(dir_.path()).mkpath("usr/bin"));
    WriteBytes(beside_, kAdminFile);
    ASSERT_EQ(::chmod(QFile::encodeName(programFolder_).constData(), 0555), 0);
    environment_.Set("XDG_CONFIG_HOME", configHome_);
    // The machine's own /etc/xdg stays out of the tests.
    environment_.Set("XDG_CONFIG_DIRS", QFile::encodeName(dir_.filePath("no-system-config")));
  }
  void TearDown() override { ::chmod(QFile::encodeName(programFolder_).constData(), 0755); }

  SettingsFile Installed() const { return SettingsFile(QFile::encodeName(beside_), {prefix_}); }
  QByteArray PerUserPath(const QByteArray& configHome) const {
    return configHome + "/tallymint" + QFile::encodeName(beside_);
  }
  // The texts in the file at the path (bytes), read as a portable file.
  static FieldTexts StoredAt(const QByteArray& path) { return Load(SettingsFile(path)); }

  const QString programFolder_ = dir_.filePath("usr/bin");
  const QString beside_ = programFolder_ + "/tallymint.ini";
  const QByteArray prefix_ = QFile::encodeName(dir_.filePath("usr/"));
  const QByteArray configHome_ = QFile::encodeName(dir_.filePath("config"));
  ScopedEnvironment environment_;
};

// Root may write beside the installed program, so its save once went there
// and every user's first start showed root's texts.
TEST_F(PerUserTest, RootKeepsItsOwnCopyOfAProgramInAFolderThatRootOwns) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  struct Case {
    const char* name;
    uid_t folderOwner;
    bool perUser;
  };
  const Case cases[] = {
      {"a folder that root owns", 0, true},
      {"a folder that another user owns", kNobody, false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString root = dir_.filePath(QString::number(++number));
    ASSERT_TRUE(QDir(root).mkpath("usr/bin"));
    const QByteArray folder = QFile::encodeName(root + "/usr/bin");
    ASSERT_EQ(::chown(folder.constData(), c.folderOwner, c.folderOwner), 0);
    const QByteArray beside = folder + "/tallymint.ini";
    WriteBytes(QFile::decodeName(beside), kAdminFile);
    const SettingsFile file(beside, {QFile::encodeName(root + "/usr/")});
    const QByteArray perUser = configHome_ + "/tallymint" + beside;

    EXPECT_EQ(Load(file), AdminTexts());
    ASSERT_FALSE(SaveFailure(file, Filled("4242")));
    EXPECT_EQ(Load(file), Filled("4242"));
    if (c.perUser) {
      EXPECT_EQ(ReadBytes(QFile::decodeName(beside)), kAdminFile);
      EXPECT_EQ(StoredAt(perUser), Filled("4242"));
    } else {
      EXPECT_EQ(StoredAt(beside), Filled("4242"));
      EXPECT_FALSE(LinkStatusOf(perUser).has_value());
    }
  }
}

// An administrator's defaults belong in /etc, where the package manager and
// the administrator's tools look, not beside the program; the file beside it
// is still read where no system folder has one, as earlier releases did.
TEST_F(PerUserTest, AnInstalledCopyStartsFromTheAdministratorsFileInTheSystemConfigFolders) {
  const QByteArray first = QFile::encodeName(dir_.filePath("xdg-first"));
  const QByteArray second = QFile::encodeName(dir_.filePath("xdg-second"));
  const auto systemFile = [](const QByteArray& folder, const QByteArray& buyUnit) {
    ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folder + "/tallymint")));
    WriteBytes(QFile::decodeName(folder + "/tallymint/tallymint.ini"),
               "; " + folder + "\n[Data]\nEditBuyUnit=" + buyUnit + "\n");
  };
  systemFile(second, "600");
  const auto buyUnit = [](const QString& text) {
    FieldTexts texts = kDefaults;
    texts[Index(Field::BuyUnit)] = text;
    return texts;
  };
  struct Case {
    const char* name;
    QByteArray configDirs;
    FieldTexts loaded;
  };
  const Case cases[] = {
      {"the first folder that has one", "relative:" + first + ":" + second, buyUnit("600")},
      {"none in any folder: the file beside the program", first, AdminTexts()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    environment_.Set("XDG_CONFIG_DIRS", c.configDirs);
    EXPECT_EQ(Load(Installed()), c.loaded);
  }
  systemFile(first, "700");
  environment_.Set("XDG_CONFIG_DIRS", first + ":" + second);
  EXPECT_EQ(Load(Installed()), buyUnit("700"));
  // A portable copy has only its own file.
  EXPECT_EQ(Load(SettingsFile(QFile::encodeName(beside_), {})), AdminTexts());

  // The first save writes the keys, not a copy of the administrator's
  // file, which may be large and is the administrator's to change.
  ASSERT_FALSE(SaveFailure(Installed(), Filled("4242")));
  EXPECT_TRUE(ReadBytes(QFile::decodeName(PerUserPath(configHome_))).startsWith("[Data]\n"));
  EXPECT_EQ(Load(Installed()), Filled("4242"));
}

// A user's first copy holds the purchases as keys too, not the lines of the
// administrator's section around them, and loads them as it did from there.
TEST_F(PerUserTest, AUsersFirstCopyHoldsThePurchasesAsKeysAlone) {
  const QByteArray adminFile = kAdminFile +
                               "[Purchases]\n; an example\nUnit1=100\nPrice1=10\n"
                               "Unit2=100\nPrice2=9\nSameDay2=1\nNote=theirs\n";
  WriteBytes(beside_, adminFile);
  const PurchasesSection theirs = ListOf({{"100", "10", false}, {"100", "9", true}});
  PurchasesSection loaded;
  Installed().Load([](Field, const QString&) {}, loaded);
  EXPECT_EQ(loaded, theirs);

  Installed().Save([](Field) { return QStringLiteral("4242"); }, theirs);
  QByteArray keys = "[Data]\n";
  for (const Field field : kAllFields) keys += KeyOf(field).toLatin1() + "=4242\n";
  keys += "[Purchases]\nUnit1=100\nPrice1=10\nUnit2=100\nPrice2=9\nSameDay2=1\n";
  EXPECT_EQ(ReadBytes(QFile::decodeName(PerUserPath(configHome_))), keys);
  EXPECT_EQ(ReadBytes(beside_), adminFile);
  Installed().Load([](Field, const QString&) {}, loaded);
  EXPECT_EQ(loaded, theirs);
}

// Qt's own lookup decoded the variables as text: "caf\xE9" came back as
// "caf\uFFFD", a sibling folder; a relative value made every save fail or
// land below the current folder; an unset HOME gave "//.config".
TEST_F(PerUserTest, TheConfigurationFolderIsTakenFromTheEnvironmentsOwnBytesAndOnlyWhenAbsolute) {
  const NativeFolder notUtf8(dir_.path(), "caf\xE9");
  ASSERT_TRUE(notUtf8.IsMade());
  const QByteArray cafe = notUtf8.Path();
  const QString current = dir_.filePath("current");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("current"));
  struct Case {
    const char* name;
    std::optional<QByteArray> configHome;
    std::optional<QByteArray> home;
    QByteArray expected;  // the configuration folder; empty: the save fails
  };
  const Case cases[] = {
      {"a configuration folder that is not UTF-8", cafe + "/config", "/nonexistent",
       cafe + "/config"},
      {"a home that is not UTF-8", std::nullopt, cafe, cafe + "/.config"},
      {"a relative configuration folder", QByteArray("config"), cafe, cafe + "/.config"},
      {"an empty configuration folder", QByteArray(""), cafe + "/", cafe + "/.config"},
      {"no home", std::nullopt, std::nullopt, {}},
      {"a relative home", std::nullopt, QByteArray("home"), {}},
      {"both relative", QByteArray("config"), QByteArray("home"), {}},
      {"both empty", QByteArray(""), QByteArray(""), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveAll(cafe + "/config");
    RemoveAll(cafe + "/.config");
    ScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", c.configHome);
    environment.Set("HOME", c.home);
    const CurrentFolder inCurrent(current);

    const auto failure = SaveFailure(Installed(), Filled("4242"));
    if (c.expected.isEmpty()) {
      ExpectWriteFailure(failure, "$HOME/.config/tallymint" + QFile::encodeName(beside_));
      EXPECT_EQ(Load(Installed()), AdminTexts());
    } else {
      EXPECT_FALSE(failure.has_value()) << failure->Message();
      EXPECT_EQ(StoredAt(PerUserPath(c.expected)), Filled("4242"));
      EXPECT_EQ(Load(Installed()), Filled("4242"));
    }
    EXPECT_EQ(Entries(current), QStringList());
    EXPECT_FALSE(LinkStatusOf(QFile::encodeName(dir_.path()) + "/caf\xEF\xBF\xBD").has_value());
    EXPECT_EQ(ReadBytes(beside_), kAdminFile);
  }
}

// Another user's link anywhere from tallymint/ in the configuration folder
// down to the file would let that user choose where the settings are read
// from and written to.
TEST_F(PerUserTest, NoOtherUsersLinkIsFollowedOnTheWayToThePerUserCopy) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links to another user";
  const QByteArray dir = QFile::encodeName(dir_.path());
  const QByteArray below =
      "tallymint" + QFile::encodeName(beside_);  // tallymint/tmp/.../tallymint.ini
  const QByteArray firstBelow =
      below.first(below.indexOf('/', below.indexOf('/') + 1));  // tallymint/tmp
  // Trees like the configuration folder's, with a copy of the settings:
  // another user's, and root's own.
  const auto makeTree = [&](const QByteArray& name, uid_t owner, const QByteArray& buyUnit) {
    const QByteArray file = dir + '/' + name + '/' + below;
    EXPECT_TRUE(QDir().mkpath(QFile::decodeName(FolderOf(file))));
    WriteBytes(QFile::decodeName(file), "[Data]\nEditBuyUnit=" + buyUnit + "\n");
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator((dir + '/' + name).toStdString()))
      EXPECT_EQ(::lchown(entry.path().c_str(), owner, owner), 0) << entry.path();
    EXPECT_EQ(::lchown((dir + '/' + name).constData(), owner, owner), 0);
    return file;
  };
  const QByteArray theirs = makeTree("theirs", kNobody, "999");
  const QByteArray mine = makeTree("mine", 0, "777");
  const QByteArray theirsBefore = ReadBytes(QFile::decodeName(theirs));

  struct Link {
    QByteArray at;  // below the configuration folder, or below dir
    QByteArray target;
    uid_t owner;
  };
  struct Case {
    const char* name;
    std::vector<Link> links;
    bool followed;
  };
  const Case cases[] = {
      {"tallymint/ another user's link",
       {{"tallymint", dir + "/theirs/tallymint", kNobody}},
       false},
      {"a folder below it another user's link",
       {{firstBelow, dir + "/theirs/" + firstBelow, kNobody}},
       false},
      {"the file another user's link", {{below, theirs, kNobody}}, false},
      {"root's link through another user's",
       {{"tallymint", dir + "/via/tallymint", 0}, {"../via", dir + "/theirs", kNobody}},
       false},
      {"root's own link", {{"tallymint", dir + "/mine/tallymint", 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveAll(configHome_);
    RemoveAll(dir + "/via");
    ASSERT_EQ(::mkdir(configHome_.constData(), 0700), 0);
    for (const Link& link : c.links) {
      const QByteArray at = configHome_ + '/' + link.at;
      EXPECT_TRUE(QDir().mkpath(QFile::decodeName(FolderOf(at))));
      ASSERT_EQ(::symlink(link.target.constData(), at.constData()), 0) << at.toStdString();
      ASSERT_EQ(::lchown(at.constData(), link.owner, link.owner), 0);
    }

    const auto failure = SaveFailure(Installed(), Filled("4242"));
    if (c.followed) {
      EXPECT_FALSE(failure.has_value());
      EXPECT_EQ(StoredAt(mine), Filled("4242"));
      EXPECT_EQ(Load(Installed()), Filled("4242"));
    } else {
      ExpectWriteFailure(failure, PerUserPath(configHome_));
      EXPECT_EQ(Load(Installed()), kDefaults);
    }
    EXPECT_EQ(ReadBytes(QFile::decodeName(theirs)), theirsBefore);
    EXPECT_EQ(Entries(QFile::decodeName(FolderOf(theirs))), QStringList{"tallymint.ini"});
  }
}

}  // namespace
}  // namespace tallymint
