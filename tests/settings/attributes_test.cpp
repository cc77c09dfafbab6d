// What others rely on in a settings file besides its bytes: the ACL and
// the extended attributes that a save must carry over to the new file, the
// group through which a file is shared, and the other names of a file with
// hard links, which must see the new text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "settings_test_support.h"

namespace tallymint {
namespace {

// An ACL entry as the kernel keeps it in system.posix_acl_access: tag,
// permissions and, for a named user or group, its id.
struct AclEntry {
  quint16 tag;
  quint16 permissions;
  quint32 id;
};
constexpr quint16 kUserObject = 0x01, kUser = 0x02, kGroupObject = 0x04, kMask = 0x10,
                  kOther = 0x20;
constexpr quint32 kNoId = 0xFFFFFFFF;
constexpr quint16 kReadWrite = 6;

QByteArray AclBytes(std::initializer_list<AclEntry> entries) {
  QByteArray bytes;
  const auto append = [&](auto value) {
    for (std::size_t i = 0; i < sizeof value; ++i)
      bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  append(quint32{2});  // the format's version
  for (const AclEntry& entry : entries) {
    append(entry.tag);
    append(entry.permissions);
    append(entry.id);
  }
  return bytes;
}

class AttributesTest : public ProbeTest {
 protected:
  // Sets the attribute; false, with the test skipped, where the file
  // system refuses that kind of attribute.
  bool SetAttribute(const QString& path, const char* name, const QByteArray& value) {
    if (::setxattr(QFile::encodeName(path).constData(), name, value.constData(),
                   static_cast<size_t>(value.size()), 0) == 0)
      return true;
    if (errno == ENOTSUP) {
      skipped_ = std::string("the file system here refuses ") + name;
    } else {
      ADD_FAILURE() << "cannot set " << name << ": " << std::strerror(errno);
    }
    return false;
  }

  std::string skipped_;
};

// The ACL here lets the probe's user read and write a file that its mode
// keeps private to its owner; the save once dropped it, and that user was
// shut out, along with a note in a user attribute.
TEST_F(AttributesTest, ASaveKeepsTheFilesAclAndExtendedAttributes) {
  const QString path = NewFolder("shared") + "/tallymint.ini";
  WriteBytes(path, "[Data]\nEditBuyUnit=1\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
  const QByteArray acl = AclBytes({{kUserObject, kReadWrite, kNoId},
                                   {kUser, kReadWrite, kNobody},
                                   {kGroupObject, 0, kNoId},
                                   {kMask, kReadWrite, kNoId},
                                   {kOther, 0, kNoId}});
  if (!SetAttribute(path, "user.note", "kept by the save") ||
      !SetAttribute(path, "system.posix_acl_access", acl)) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  const auto aclBefore = Attribute(path, "system.posix_acl_access");
  ASSERT_TRUE(aclBefore.has_value());
  const ino_t before = LinkStatusOf(QFile::encodeName(path))->st_ino;

  Save(path, Filled("4242"));
  // Still a whole replacement: the attributes were carried over.
  EXPECT_NE(LinkStatusOf(QFile::encodeName(path))->st_ino, before);
  EXPECT_EQ(Attribute(path, "user.note"), QByteArray("kept by the save"));
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), aclBefore);
  EXPECT_EQ(ModeOf(path), 0660u);  // the ACL's mask shows as the group's bits
  if (asRoot_) {
    const auto load = RunProbe({"load", path});
    ASSERT_TRUE(load.has_value());
    EXPECT_EQ(TextsOf(*load), Filled("4242"))
        << "the user whom the ACL lets in cannot read the file";
  }
}

// A folder's default ACL is for files made there anew. The new copy that
// replaced a file once kept the entries the folder gave it besides the old
// file's own, so the save let another user read a file kept private.
TEST_F(AttributesTest, ASaveAddsNoAclFromTheFoldersDefault) {
  const QString folder = NewFolder("defaulted");
  const QByteArray folderAcl = AclBytes({{kUserObject, 7, kNoId},
                                         {kUser, kReadWrite, kNobody},
                                         {kGroupObject, 5, kNoId},
                                         {kMask, 7, kNoId},
                                         {kOther, 5, kNoId}});
  const QString path = folder + "/tallymint.ini";
  WriteBytes(path, "[Data]\nEditBuyUnit=1\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  if (!SetAttribute(folder, "system.posix_acl_default", folderAcl)) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }

  Save(path, Filled("4242"));
  EXPECT_EQ(Load(path), Filled("4242"));
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), std::nullopt);
  EXPECT_EQ(ModeOf(path), 0640u);
}

// Root's close of a portable copy in a user's folder once left a file of
// root's that the user could no longer write, and every later close of
// theirs failed. The file is the folder owner's, new or rewritten; root's
// own folder keeps root's file.
TEST_F(AttributesTest, RootsSaveInAnotherUsersFolderLeavesTheFileToThatUser) {
  if (!asRoot_) GTEST_SKIP() << "needs root";
  struct Case {
    const char* name;
    uid_t folderOwner;
    bool present;
  };
  const Case cases[] = {
      {"a new file", kNobody, false},
      {"a file of root's", kNobody, true},
      {"root's own folder", 0, true},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = NewFolder(QStringLiteral("owned%1").arg(++number));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.folderOwner, c.folderOwner), 0);
    const QString path = folder + "/tallymint.ini";
    if (c.present) WriteBytes(path, "[Data]\nEditBuyUnit=1\n");

    Save(path, Filled("4242"));
    const auto status = LinkStatusOf(QFile::encodeName(path));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->st_uid, c.folderOwner);
    EXPECT_EQ(status->st_gid, c.folderOwner);
  }
  // And the user can save it afterwards.
  const auto save = RunProbe({"save", dir_.filePath("owned2/tallymint.ini"), "77"});
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->exitCode, 0) << save->output.toStdString();
}

// A file shared through its group, mode 660, saved by a member of that
// group once became the saver's, user and group, and the group lost it.
TEST_F(AttributesTest, AGroupMembersSaveKeepsTheFilesGroupAndOwner) {
  if (!asRoot_) GTEST_SKIP() << "needs root to share a file between users through a group";
  constexpr gid_t kShared = 100;
  constexpr uid_t kAnotherUser = 1;
  probeGroup_ = QString::number(kShared);
  struct Case {
    const char* name;
    uid_t owner;
  };
  for (const Case& c :
       {Case{"the saver's own file", kNobody}, Case{"another member's file", kAnotherUser}}) {
    SCOPED_TRACE(c.name);
    // The saver may write the folder, so a rename over the file is open to it.
    const QString path = FolderOfProbeUser(QString::number(c.owner)) + "/tallymint.ini";
    WriteBytes(path, "[Data]\nEditBuyUnit=1\n");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chown(native.constData(), c.owner, kShared), 0);
    ASSERT_EQ(::chmod(native.constData(), 0660), 0);

    const auto save = RunProbe({"save", path, "4242"});
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->exitCode, 0) << save->output.toStdString();
    EXPECT_EQ(Load(path), Filled("4242"));
    const auto status = LinkStatusOf(native);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->st_uid, c.owner);
    EXPECT_EQ(status->st_gid, kShared);
    EXPECT_EQ(status->st_mode & 07777, 0660u);
  }
}

// A rename would split the names: the other one would keep the old text.
TEST_F(SettingsFileTest, EveryNameOfAFileWithHardLinksSeesTheSave) {
  WriteBytes(path_, "[Keep]\nk=v\n[Data]\nEditBuyUnit=1\n");
  const QString other = dir_.filePath("other-name.ini");
  ASSERT_EQ(::link(QFile::encodeName(path_).constData(), QFile::encodeName(other).constData()), 0);

  Save(path_, kOrdinary);
  EXPECT_EQ(Load(other), kOrdinary);
  EXPECT_TRUE(ReadBytes(other).startsWith("[Keep]\nk=v\n[Data]\n"));
  const auto first = LinkStatusOf(QFile::encodeName(path_));
  const auto second = LinkStatusOf(QFile::encodeName(other));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->st_ino, second->st_ino);
  EXPECT_EQ(first->st_nlink, 2u);
}

}  // namespace
}  // namespace tallymint
